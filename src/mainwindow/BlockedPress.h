// Ends a press of the mouse on one of the window's controls when a box opens over the window
// and takes the mouse: while the control holds the press, or while the press is on its way to
// it (the focus leaving a field first opened a box, and the press reached the control only
// once the box was gone). The control gets a release outside itself, as if the button had
// been let go elsewhere: an arrow stops repeating, a check box is no longer drawn pressed, and
// nothing is clicked. Without it the control never hears of the release, which the box took:
// the time picker kept stepping by itself, and a failing handler kept opening boxes.
#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QPointer>

class QWidget;

namespace korvane {

class BlockedPress : public QObject {
    Q_OBJECT

public:
    /// Watches the presses on `window`'s controls; owned by the window.
    explicit BlockedPress(QWidget& window);

    /// Whether `event` is the release this sends, which is no user's mouse-up: handlers that
    /// run on a control's mouse-up pass it over.
    static bool isEndedPress(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endPress();

    QWidget& window_;
    QPointer<QWidget> pressed_;
    Qt::MouseButton button_ = Qt::NoButton;
    // A press has reached the window and not yet the control under the mouse.
    bool pressOnItsWay_ = false;
    // A box opened while it was on its way.
    bool blockedOnItsWay_ = false;
};

}  // namespace korvane
