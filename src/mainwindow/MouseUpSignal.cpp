/*
 * Gives a control a released(button) signal for its mouse releases, leaving out the releases that
 * BlockedPress marks as an ended press. The helper is a child of the control and filters the
 * control's events. of() reuses the helper already among the control's direct children, so
 * repeated wiring of one control shares one helper, although each connect still adds another
 * receiver.
 */
#include "mainwindow/MouseUpSignal.h"

#include <QMouseEvent>
#include <QWidget>

#include "mainwindow/BlockedPress.h"

namespace korvane {

MouseUpSignal::MouseUpSignal(QWidget* control) : QObject(control) {
    setObjectName(QStringLiteral("mouseUpSignal"));
    control->installEventFilter(this);
}

MouseUpSignal* MouseUpSignal::of(QWidget* control) {
    if (auto* existing =
            control->findChild<MouseUpSignal*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new MouseUpSignal(control);
}

bool MouseUpSignal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && !BlockedPress::isEndedPress(event)) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // The control handles the release after this filter; the signal comes after that.
        QMetaObject::invokeMethod(
            this, [this, button] { emit released(button); }, Qt::QueuedConnection);
    }
    // The event is never consumed here: the control still gets the release.
    return QObject::eventFilter(watched, event);
}

}  // namespace korvane
