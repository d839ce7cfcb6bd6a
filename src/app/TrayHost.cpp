#include "app/TrayHost.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "app/StatusNotifierItem.h"

namespace korvane {

// The X11 system tray is whoever owns the selection _NET_SYSTEM_TRAY_S<screen>. The XFixes
// extension tells every change of that owner, so no one has to look again and again.
class SystemTrayHost::X11Selection : public QAbstractNativeEventFilter {
public:
    X11Selection(xcb_connection_t* connection, int screen, SystemTrayHost& host)
        : connection_(connection), host_(host) {
        const xcb_query_extension_reply_t* xfixes =
            xcb_get_extension_data(connection_, &xcb_xfixes_id);
        if (xfixes == nullptr || !xfixes->present)
            return;
        firstEvent_ = xfixes->first_event;
        free(xcb_xfixes_query_version_reply(
            connection_,
            xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION,
                                     XCB_XFIXES_MINOR_VERSION),
            nullptr));
        const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        if (atom == nullptr)
            return;
        selection_ = atom->atom;
        free(atom);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int index = 0; index < screen && screens.rem > 0; ++index)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return;
        // The events go to the root window, which exists as long as the display does.
        xcb_xfixes_select_selection_input(
            connection_, screens.data->root, selection_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(connection_);
        watching_ = true;
    }

    bool watching() const { return watching_; }

    /// Whether a tray owns the selection now.
    bool owned() const {
        if (selection_ == XCB_ATOM_NONE)
            return false;
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const bool owner = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
        free(reply);
        return owner;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!watching_ || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == selection_) {
            // After the event has been handled, so the tray icon's own code sees the new owner.
            QMetaObject::invokeMethod(&host_, &SystemTrayHost::changed, Qt::QueuedConnection);
        }
        return false;
    }

private:
    xcb_connection_t* connection_;
    SystemTrayHost& host_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t firstEvent_ = 0;
    bool watching_ = false;
};

SystemTrayHost::SystemTrayHost(QObject* parent) : TrayHost(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers for X11 too, without a connection.
    if (x11 != nullptr && x11->connection() != nullptr) {
        const char* display = std::getenv("DISPLAY");
        int screen = 0;
        if (display != nullptr) {
            // ":0.1" names screen 1; the default screen otherwise.
            const std::string name = display;
            const auto dot = name.rfind('.');
            if (dot != std::string::npos && dot > name.rfind(':'))
                screen = std::atoi(name.c_str() + dot + 1);
        }
        x11_ = new X11Selection(x11->connection(), screen, *this);
        if (x11_->watching()) {
            qApp->installNativeEventFilter(x11_);
        }
    }
    // A StatusNotifierItem host comes with its watcher on the session bus.
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                            QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHost::changed);
    // A watcher that started before its host says so when the host registers.
    QDBusConnection::sessionBus().connect(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("StatusNotifierHostRegistered"), this, SIGNAL(changed()));
}

SystemTrayHost::~SystemTrayHost() {
    if (x11_ != nullptr && qApp != nullptr)
        qApp->removeNativeEventFilter(x11_);
    delete x11_;
}

TrayArea SystemTrayHost::area() const {
    if (statusNotifierHostRegistered())
        return TrayArea::StatusNotifier;
    return x11_ != nullptr && x11_->owned() ? TrayArea::X11 : TrayArea::None;
}

}  // namespace korvane
