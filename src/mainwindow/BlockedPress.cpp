#include "mainwindow/BlockedPress.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace korvane {
namespace {

// The release a blocked press ends with, told apart from a user's by its type.
class EndedPressEvent : public QMouseEvent {
public:
    EndedPressEvent(Qt::MouseButton button, const QPointF& outside)
        : QMouseEvent(QEvent::MouseButtonRelease, outside, outside, button, Qt::NoButton,
                      Qt::NoModifier) {}
};

}  // namespace

BlockedPress::BlockedPress(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("blockedPress"));
    QCoreApplication::instance()->installEventFilter(this);
}

bool BlockedPress::isEndedPress(const QEvent* event) {
    return dynamic_cast<const EndedPressEvent*>(event) != nullptr;
}

bool BlockedPress::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                // The press travels up from the control under the mouse; that one holds it.
                if (widget->window() == &window_ &&
                    (pressed_ == nullptr || !widget->isAncestorOf(pressed_))) {
                    pressed_ = widget;
                    button_ = static_cast<QMouseEvent*>(event)->button();
                    if (pressOnItsWay_ && blockedOnItsWay_) {
                        // Its release went to the box: end it once the control has taken it.
                        QMetaObject::invokeMethod(this, &BlockedPress::endPress,
                                                  Qt::QueuedConnection);
                    }
                    pressOnItsWay_ = false;
                }
            } else if (watched == window_.windowHandle()) {
                // From the window system, before the focus moves and the control is found.
                pressOnItsWay_ = true;
                blockedOnItsWay_ = false;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (!isEndedPress(event)) {
                pressed_ = nullptr;
            }
            break;
        case QEvent::WindowBlocked:
            if (watched == &window_) {
                blockedOnItsWay_ = pressOnItsWay_;
                endPress();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void BlockedPress::endPress() {
    QPointer<QWidget> pressed = pressed_;
    pressed_ = nullptr;
    if (pressed == nullptr) {
        return;
    }
    // Left and above the control: outside it, and outside any part of it.
    EndedPressEvent release(button_, QPointF(-1, -1));
    QCoreApplication::sendEvent(pressed, &release);
}

}  // namespace korvane
