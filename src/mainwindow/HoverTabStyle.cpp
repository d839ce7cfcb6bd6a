/*
 * Adds a hover highlight to tab bars. After the base style draws a tab's shape, a hovered,
 * enabled, unselected tab gets a translucent wash of the palette's highlight colour.
 * highlightTabsUnderMouse installs this style on one bar, along with the hover tracking it depends
 * on.
 */
#include "mainwindow/HoverTabStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>

namespace korvane {

HoverTabStyle::HoverTabStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void HoverTabStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_TabBarTabShape)
        return;
    const State state = option->state;
    if ((state & State_MouseOver) && (state & State_Enabled) && !(state & State_Selected)) {
        QColor highlight = option->palette.color(QPalette::Highlight);
        // Alpha 60 of 255 lets the tab's own shape show through the highlight.
        highlight.setAlpha(60);
        painter->fillRect(option->rect.adjusted(2, 2, -2, 0), highlight);
    }
}

void highlightTabsUnderMouse(QTabBar* tabs) {
    auto* style = new HoverTabStyle;
    style->setParent(tabs);
    tabs->setStyle(style);
    tabs->setAttribute(Qt::WA_Hover);
    tabs->setMouseTracking(true);
}

}  // namespace korvane
