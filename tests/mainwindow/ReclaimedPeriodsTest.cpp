// The chart's sums per day, week and month: the periods up to today with empty ones kept, a
// clean on the edge of a period, the week's first day, cleans outside the periods, and undone
// cleans (whose space came back unless they deleted), all in UTC so the days do not move with the
// machine's zone.
#include <QDateTime>
#include <QTest>

#include "mainwindow/ReclaimedPeriods.h"

using namespace korvane;

namespace {

std::int64_t at(int year, int month, int day, int hour = 12) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

JournalClean cleanAt(std::int64_t startedAt, std::uint64_t bytes, std::int64_t undoneAt = 0,
                     DeleteOption mode = DeleteOption::Delete) {
    JournalClean clean;
    clean.mode = mode;
    clean.startedAt = startedAt;
    clean.bytes = bytes;
    clean.undoneAt = undoneAt;
    return clean;
}

using Buckets = std::vector<ReclaimedBucket>;

}  // namespace

Q_DECLARE_METATYPE(ChartPeriod)
Q_DECLARE_METATYPE(Qt::DayOfWeek)
Q_DECLARE_METATYPE(Buckets)

class ReclaimedPeriodsTest : public QObject {
    Q_OBJECT

private slots:
    void bucketsEndWithThePresentPeriod_data();
    void bucketsEndWithThePresentPeriod();
};

void ReclaimedPeriodsTest::bucketsEndWithThePresentPeriod_data() {
    QTest::addColumn<ChartPeriod>("period");
    QTest::addColumn<Qt::DayOfWeek>("firstDay");
    QTest::addColumn<Buckets>("expected");

    // Today is Wednesday 15 May 2024; three periods are asked for. The journal holds, besides
    // the cleans that count: one before the periods, one undone, and one past today.
    QTest::newRow("days") << ChartPeriod::Day << Qt::Monday
                          << Buckets{{QDate(2024, 5, 13), 0},
                                     {QDate(2024, 5, 14), 100 + 5},
                                     {QDate(2024, 5, 15), 40}};
    // Monday 13 May begins this week: Sunday 12 May's clean belongs to the week before.
    QTest::newRow("weeks from Monday") << ChartPeriod::Week << Qt::Monday
                                       << Buckets{{QDate(2024, 4, 29), 3000},
                                                  {QDate(2024, 5, 6), 7},
                                                  {QDate(2024, 5, 13), 100 + 5 + 40}};
    QTest::newRow("weeks from Sunday") << ChartPeriod::Week << Qt::Sunday
                                       << Buckets{{QDate(2024, 4, 28), 3000},
                                                  {QDate(2024, 5, 5), 0},
                                                  {QDate(2024, 5, 12), 7 + 100 + 5 + 40}};
    QTest::newRow("months") << ChartPeriod::Month << Qt::Monday
                            << Buckets{{QDate(2024, 3, 1), 0},
                                       {QDate(2024, 4, 1), 3000 + 900000},
                                       {QDate(2024, 5, 1), 7 + 100 + 5 + 40}};
}

void ReclaimedPeriodsTest::bucketsEndWithThePresentPeriod() {
    QFETCH(ChartPeriod, period);
    QFETCH(Qt::DayOfWeek, firstDay);
    QFETCH(Buckets, expected);
    const std::vector<JournalClean> cleans{
        cleanAt(at(2024, 2, 28), 1'000'000),               // before every period asked for
        cleanAt(at(2024, 4, 3), 900000),                   // early April
        cleanAt(at(2024, 4, 30), 3000),                    // Tuesday of the week of 29 April
        cleanAt(at(2024, 5, 12, 23), 7),                   // Sunday, an hour before midnight
        cleanAt(at(2024, 5, 14, 0), 100),                  // on the stroke of Tuesday
        cleanAt(at(2024, 5, 14, 23), 5, at(2024, 5, 15)),  // its last hour; undone, but deleted
        cleanAt(at(2024, 5, 14), 60000, at(2024, 5, 15), DeleteOption::Trash),  // undone: back
        cleanAt(at(2024, 5, 15), 40),                                           // today
        cleanAt(at(2024, 5, 16), 2'000'000),  // tomorrow, by a clock set wrong
    };
    const Buckets buckets =
        reclaimedPerPeriod(cleans, period, QDate(2024, 5, 15), 3, QTimeZone::utc(), firstDay);
    QCOMPARE(buckets.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        QCOMPARE(buckets[index].start, expected[index].start);
        QCOMPARE(buckets[index].bytes, expected[index].bytes);
    }
}

QTEST_GUILESS_MAIN(ReclaimedPeriodsTest)
#include "ReclaimedPeriodsTest.moc"
