#include "mainwindow/RoundedButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

double relativeLuminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

double RoundedButton::contrast(const QColor& first, const QColor& second) {
    const double one = relativeLuminance(first);
    const double two = relativeLuminance(second);
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

RoundedButton::Colours RoundedButton::coloursFor(const QPalette& palette, bool enabled,
                                                 bool hovered, bool down) {
    Colours colours;
    colours.caption =
        palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    colours.face = palette.color(QPalette::Button);
    if (!enabled || (!down && !hovered)) {
        return colours;
    }
    // A dark theme's light roles are light greys under white text: the first role that keeps
    // the caption readable, or none.
    const QPalette::ColorRole candidates[2][2] = {{QPalette::Light, QPalette::Midlight},
                                                  {QPalette::Mid, QPalette::Dark}};
    for (const QPalette::ColorRole role : candidates[down ? 1 : 0]) {
        const QColor face = palette.color(role);
        if (contrast(face, colours.caption) >= kReadableContrast) {
            colours.face = face;
            break;
        }
    }
    return colours;
}

RoundedButton::RoundedButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
}

QSize RoundedButton::sizeHint() const {
    // Captions carry no access key, so the text is measured as it stands.
    const QFontMetrics metrics(font());
    const int height = std::max(metrics.height() + 8, 21);
    const int width = metrics.horizontalAdvance(text()) + height + 8;
    return {width, height};
}

void RoundedButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The design's rounding of 20 is a circle's diameter; a short button gets half its height.
    const qreal radius = std::min<qreal>(kCornerRounding / 2.0, frame.height() / 2.0);
    const Colours colours = coloursFor(palette(), isEnabled(), hovered_, isDown());
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.fillPath(shape, colours.face);
    // Where the face cannot change under the mouse without losing the caption's contrast,
    // the rim shows the hover in the highlight colour.
    const bool rimHighlighted =
        hovered_ && isEnabled() && !isDown() && colours.face == palette().color(QPalette::Button);
    painter.setPen(
        QPen(palette().color(rimHighlighted ? QPalette::Highlight : QPalette::Shadow), 1.0));
    painter.drawPath(shape);

    painter.setPen(colours.caption);
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    painter.drawText(rect().translated(shift), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void RoundedButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QPushButton::enterEvent(event);
}

void RoundedButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QPushButton::leaveEvent(event);
}

}  // namespace korvane
