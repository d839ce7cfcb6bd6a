// The History dialog's chart: one bar per period for the space the cleans freed, painted with
// QPainter in the palette of the window, the period's first day below each bar and the space
// above it, so a glance tells how much each period freed.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "mainwindow/ReclaimedPeriods.h"
#include "mainwindow/SpaceText.h"

namespace korvane {

class ReclaimedChart : public QWidget {
    Q_OBJECT

public:
    explicit ReclaimedChart(QWidget* parent = nullptr);

    /// The bars to paint, oldest first, and how a period is named below its bar.
    void setBuckets(std::vector<ReclaimedBucket> buckets, ChartPeriod period);
    const std::vector<ReclaimedBucket>& buckets() const { return buckets_; }
    /// The caption below a bar.
    QString periodLabel(const ReclaimedBucket& bucket) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ReclaimedBucket> buckets_;
    ChartPeriod period_ = ChartPeriod::Week;
};

}  // namespace korvane
