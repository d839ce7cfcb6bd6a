// The space the cleans of the journal freed, summed per day, week or month for the History
// dialog's chart: the last few periods up to the present one, oldest first, empty periods
// included so the bars stand at even steps.
#pragma once

#include <QDate>
#include <QTimeZone>
#include <cstdint>
#include <vector>

#include "journal/Journal.h"

namespace korvane {

enum class ChartPeriod { Day, Week, Month };

/// One bar of the chart.
struct ReclaimedBucket {
    QDate start;  ///< the period's first day
    std::uint64_t bytes = 0;

    bool operator==(const ReclaimedBucket&) const = default;
};

/// The first day of the period that holds `day`; a week begins on `firstDay`.
QDate periodStart(QDate day, ChartPeriod period, Qt::DayOfWeek firstDay);

/// The bytes the cleans freed in each of the `count` periods that end with the one holding
/// `today`, oldest first. A clean counts on the day it started, in `zone`; an undone clean that
/// sent files to the Trash or moved them counts nothing, since its space came back (deleted files
/// never come back), and one dated after today counts nowhere.
std::vector<ReclaimedBucket> reclaimedPerPeriod(const std::vector<JournalClean>& cleans,
                                                ChartPeriod period, QDate today, int count,
                                                const QTimeZone& zone, Qt::DayOfWeek firstDay);

}  // namespace korvane
