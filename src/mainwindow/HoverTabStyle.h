// The page tabs' look with one addition: a tab under the mouse is highlighted, as the window's
// tabs are designed to be, whatever the desktop's style draws for it.
#pragma once

#include <QProxyStyle>

class QTabBar;

namespace korvane {

class HoverTabStyle : public QProxyStyle {
    Q_OBJECT

public:
    /// Draws as the application's style does, with the hovered tab highlighted.
    HoverTabStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

/// Gives a tab bar this style, owned by the bar, and has it tell which tab the mouse is over.
void highlightTabsUnderMouse(QTabBar* tabs);

}  // namespace korvane
