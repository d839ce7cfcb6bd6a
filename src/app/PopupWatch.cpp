/*
 * Watches the X11 root window on a display connection of its own and emits popupShown() when an
 * override-redirect window is mapped. The constructor connects, subscribes to the root's
 * substructure events and hands the connection's descriptor to a socket notifier. Each time that
 * descriptor is readable, readEvents() drains every queued event. On a platform other than xcb, or
 * when connecting fails, no connection or notifier is made and nothing is emitted.
 */
#include "app/PopupWatch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>

namespace korvane {

struct PopupWatch::Connection {
    xcb_connection_t* display = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

PopupWatch::PopupWatch(QObject* parent) : QObject(parent) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    int screenNumber = 0;
    xcb_connection_t* display = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display)) {
        xcb_disconnect(display);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display));
    // screenNumber is the default screen that xcb_connect reported; the setup's screens are walked
    // up to it, and a number past the last screen ends the watch.
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(display);
        return;
    }
    connection_ = new Connection{display, screens.data->root};
    // The root's children being mapped, and nothing else of what the mask could bring.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display, connection_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(display), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PopupWatch::readEvents);
}

PopupWatch::~PopupWatch() {
    if (connection_ != nullptr) {
        // The notifier goes before xcb_disconnect closes the descriptor it watches.
        delete notifier_;
        xcb_disconnect(connection_->display);
        delete connection_;
    }
}

void PopupWatch::readEvents() {
    bool shown = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->display)) {
        // The top bit marks an event sent by another client; masking it lets those events count
        // too.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Many maps in one batch still give a single signal.
            shown = shown || map->override_redirect;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_->display)) {
        // The display is gone; the program ends with it.
        notifier_->setEnabled(false);
        return;
    }
    if (shown) {
        emit popupShown();
    }
}

}  // namespace korvane
