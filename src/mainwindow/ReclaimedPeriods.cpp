/*
 * Builds the chart's buckets. reclaimedPerPeriod walks back from the period holding today to the
 * oldest of count periods and lays out every bucket with zero bytes. It then adds each counted
 * clean's bytes to the bucket whose start is periodStart of that clean's day. nextPeriod and
 * previousPeriod move a period's first day by one period.
 */
#include "mainwindow/ReclaimedPeriods.h"

#include <QDateTime>

namespace korvane {
namespace {

QDate nextPeriod(QDate start, ChartPeriod period) {
    switch (period) {
        case ChartPeriod::Day:
            return start.addDays(1);
        case ChartPeriod::Week:
            return start.addDays(7);
        case ChartPeriod::Month:
            return start.addMonths(1);
    }
    return start;
}

QDate previousPeriod(QDate start, ChartPeriod period) {
    switch (period) {
        case ChartPeriod::Day:
            return start.addDays(-1);
        case ChartPeriod::Week:
            return start.addDays(-7);
        case ChartPeriod::Month:
            return start.addMonths(-1);
    }
    return start;
}

}  // namespace

QDate periodStart(QDate day, ChartPeriod period, Qt::DayOfWeek firstDay) {
    switch (period) {
        case ChartPeriod::Day:
            return day;
        case ChartPeriod::Week:
            // dayOfWeek runs from 1 for Monday to 7 for Sunday, as Qt::DayOfWeek does. A Wednesday
            // (3) with weeks beginning on Sunday (7) goes back (3 - 7 + 7) % 7 = 3 days to that
            // Sunday.
            return day.addDays(-((day.dayOfWeek() - firstDay + 7) % 7));
        case ChartPeriod::Month:
            return QDate(day.year(), day.month(), 1);
    }
    return day;
}

std::vector<ReclaimedBucket> reclaimedPerPeriod(const std::vector<JournalClean>& cleans,
                                                ChartPeriod period, QDate today, int count,
                                                const QTimeZone& zone, Qt::DayOfWeek firstDay) {
    std::vector<ReclaimedBucket> buckets;
    // A count of zero or less, or an invalid today, gives no buckets, which also keeps
    // buckets.front() below from reading an empty vector.
    if (count <= 0 || !today.isValid())
        return buckets;
    QDate start = periodStart(today, period, firstDay);
    // Takes count - 1 steps back: with count 4 and weeks, the first bucket starts three weeks
    // before this week's first day.
    for (int step = 1; step < count; ++step)
        start = previousPeriod(start, period);
    for (int step = 0; step < count; ++step) {
        buckets.push_back({start, 0});
        start = nextPeriod(start, period);
    }
    for (const JournalClean& clean : cleans) {
        // An undo brings back what went to the Trash or was moved; deleted files stay freed.
        if (clean.undoneAt != 0 && clean.mode != DeleteOption::Delete)
            continue;
        const QDate day = QDateTime::fromSecsSinceEpoch(clean.startedAt, zone).date();
        // A clean dated after today (a clock set wrong back then) belongs to no bar yet.
        if (day < buckets.front().start || day > today)
            continue;
        // Every day from front().start to today lies in one of the laid-out periods, so the search
        // finds its bucket.
        const QDate bucketStart = periodStart(day, period, firstDay);
        for (ReclaimedBucket& bucket : buckets) {
            if (bucket.start == bucketStart) {
                bucket.bytes += clean.bytes;
                break;
            }
        }
    }
    return buckets;
}

}  // namespace korvane
