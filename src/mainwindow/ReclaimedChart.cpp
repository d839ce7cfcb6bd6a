/*
 * Paints the reclaimed-space bars. setBuckets stores the buckets and the period and schedules a
 * repaint. paintEvent gives each bucket an equal slot and scales each bar against the largest
 * bucket. It writes the periodLabel caption below each bar and the space text above it. With no
 * buckets only the Base-coloured background shows.
 */
#include "mainwindow/ReclaimedChart.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "mainwindow/DesignUnits.h"

namespace korvane {

ReclaimedChart::ReclaimedChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chtReclaimed"));
    setMinimumSize(designPixels(this, 420), designPixels(this, 150));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ReclaimedChart::setBuckets(std::vector<ReclaimedBucket> buckets, ChartPeriod period) {
    buckets_ = std::move(buckets);
    period_ = period;
    // update() only schedules a repaint, so several calls in a row lead to one paint.
    update();
}

QString ReclaimedChart::periodLabel(const ReclaimedBucket& bucket) const {
    const QLocale locale;
    switch (period_) {
        case ChartPeriod::Day:
        case ChartPeriod::Week:
            // Days and weeks are named by their first day as day number and short month name;
            // months by short month name and two-digit year.
            return locale.toString(bucket.start, QStringLiteral("d MMM"));
        case ChartPeriod::Month:
            return locale.toString(bucket.start, QStringLiteral("MMM yy"));
    }
    return {};
}

QSize ReclaimedChart::sizeHint() const {
    return {designPixels(this, 480), designPixels(this, 170)};
}

void ReclaimedChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (buckets_.empty())
        return;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    const QFontMetrics metrics(small);
    const int textHeight = metrics.height();
    const int margin = designPixels(this, 4);
    // The top inset leaves a text line for the space text over the tallest bar; the bottom inset
    // leaves a text line plus 2 pixels for the captions.
    const QRect area =
        rect().adjusted(margin, margin + textHeight, -margin, -(margin + textHeight + 2));
    // Equal slots: an area 400 wide with 8 buckets gives slots of 50 and bars of 33, each bar set
    // (50 - 33) / 2 = 8 in from its slot's left. The floor of 1 keeps a crowded chart from
    // zero-width slots.
    const int slot = std::max(1, area.width() / static_cast<int>(buckets_.size()));
    const int barWidth = std::max(1, slot * 2 / 3);
    std::uint64_t most = 0;
    for (const ReclaimedBucket& bucket : buckets_)
        most = std::max(most, bucket.bytes);

    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    for (std::size_t index = 0; index < buckets_.size(); ++index) {
        const ReclaimedBucket& bucket = buckets_[index];
        const int left = area.left() + static_cast<int>(index) * slot;
        // The largest bucket reaches the full area height and the others scale against it. When
        // every bucket is zero no bar is drawn, and the check also keeps the division off zero.
        const int height = most == 0 ? 0
                                     : static_cast<int>(static_cast<double>(bucket.bytes) /
                                                        static_cast<double>(most) * area.height());
        const QRect bar(left + (slot - barWidth) / 2, area.bottom() - height, barWidth, height);
        if (height > 0)
            painter.fillRect(bar, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::Text));
        const QRect below(left, area.bottom() + 2, slot, textHeight);
        painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(periodLabel(bucket), Qt::ElideRight, slot));
        // An empty period gets a caption below but no space text above.
        if (bucket.bytes > 0) {
            const QRect above(left, bar.top() - textHeight, slot, textHeight);
            painter.drawText(above, Qt::AlignHCenter | Qt::AlignBottom,
                             metrics.elidedText(spaceText(bucket.bytes), Qt::ElideRight, slot));
        }
    }
}

}  // namespace korvane
