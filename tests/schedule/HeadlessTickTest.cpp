// The headless tick against a pinned clock: each schedule kind due and not due, a time that
// passed between two ticks, timed scans switched off, and a kind that gives no next scan.
#include <gtest/gtest.h>

#include <string>

#include "schedule/HeadlessTick.h"
#include "support/SettingsExamples.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using Step = HeadlessTickDecision::Step;

struct TickCase {
    const char* name;
    const char* schedule;  // the [Schedule] keys besides LastScan=6/16/99 10:00 PM
    DateTime now;
    Step step;
    const char* next;
};

class HeadlessTickTest : public testing::TestWithParam<TickCase> {
protected:
    HeadlessTickDecision decide(const std::string& schedule, DateTime now,
                                std::optional<DateTime> previousTick) {
        const std::string file =
            tree_.fileWithText("KRVANE.INI", "[Schedule]\nLastScan=6/16/99 10:00 PM\n" + schedule);
        SettingsAccess settings(file);
        return decideHeadlessTick(settings, test::unitedStates(), FixedClock(now), previousTick);
    }

    test::TempTree tree_;
};

DateTime at(int month, int day, int hour, int minute, int second = 0) {
    return makeDateTime(1999, month, day, hour, minute, second);
}

TEST_P(HeadlessTickTest, DecidesAsTheWindowsTimer) {
    const TickCase& c = GetParam();
    // The previous tick came a minute earlier, as the timer fires.
    const HeadlessTickDecision decision =
        decide(c.schedule, c.now, DateTime::fromMilliseconds(c.now.milliseconds() - 60'000));
    EXPECT_EQ(decision.step, c.step);
    EXPECT_EQ(decision.nextScanText, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    FiveKinds, HeadlessTickTest,
    testing::Values(TickCase{"MinutesNotDue", "OptionChecked=1\nMinuteInterval=30\n",
                             at(6, 16, 22, 29, 30), Step::NotDue, "Next Scan: 6/16/99 10:30:00 PM"},
                    TickCase{"MinutesDue", "OptionChecked=1\nMinuteInterval=30\n",
                             at(6, 16, 22, 30, 5), Step::Due, "Next Scan: 6/16/99 10:30:00 PM"},
                    TickCase{"HoursNotDue", "OptionChecked=2\nHourInterval=3\nHourParameter=15\n",
                             at(6, 17, 1, 14, 59), Step::NotDue, "Next Scan: 6/17/99 1:15:00 AM"},
                    TickCase{"HoursDue", "OptionChecked=2\nHourInterval=3\nHourParameter=15\n",
                             at(6, 17, 1, 15, 0), Step::Due, "Next Scan: 6/17/99 1:15:00 AM"},
                    TickCase{"DaysNotDue",
                             "OptionChecked=3\nDayInterval=1\nDayParameter=10:30 PM\n",
                             at(6, 17, 22, 29, 59), Step::NotDue, "Next Scan: 6/17/99 10:30:00 PM"},
                    TickCase{"DaysDue", "OptionChecked=3\nDayInterval=1\nDayParameter=10:30 PM\n",
                             at(6, 17, 22, 30, 0), Step::Due, "Next Scan: 6/17/99 10:30:00 PM"},
                    TickCase{"WeeksNotDue", "OptionChecked=4\nWeekInterval=1\nWeekParameter=4\n",
                             at(6, 23, 21, 59, 0), Step::NotDue, "Next Scan: 6/23/99 10:00:00 PM"},
                    TickCase{"WeeksDue", "OptionChecked=4\nWeekInterval=1\nWeekParameter=4\n",
                             at(6, 23, 22, 0, 30), Step::Due, "Next Scan: 6/23/99 10:00:00 PM"},
                    TickCase{"MonthsNotDue",
                             "OptionChecked=5\nMonthInterval=1\nMonthParameter=20\n",
                             at(7, 19, 23, 59, 59), Step::NotDue, "Next Scan: 7/20/99"},
                    TickCase{"MonthsDue", "OptionChecked=5\nMonthInterval=1\nMonthParameter=20\n",
                             at(7, 20, 0, 0, 10), Step::Due, "Next Scan: 7/20/99"}),
    [](const testing::TestParamInfo<TickCase>& param) { return std::string(param.param.name); });

TEST_F(HeadlessTickTest, ATimeThatPassedBetweenTwoTicksIsStillDue) {
    // The machine slept from 10:29 PM to 10:45 PM: computed from the present alone, the next
    // scan would move past the missed one and never come.
    const std::string every30 = "OptionChecked=1\nMinuteInterval=30\n";
    EXPECT_EQ(decide(every30, at(6, 16, 22, 45), at(6, 16, 22, 29)).step, Step::Due);
    EXPECT_EQ(decide(every30, at(6, 16, 22, 45), std::nullopt).step, Step::NotDue);
    // A previous tick that lies ahead (the clock was set back) counts as none.
    EXPECT_EQ(decide(every30, at(6, 16, 22, 45), at(6, 17, 9, 0)).step, Step::NotDue);
}

TEST_F(HeadlessTickTest, OffOrWithoutANextScanNothingIsDue) {
    const HeadlessTickDecision off =
        decide("AutoScan=0\nOptionChecked=1\n", at(6, 20, 12, 0), at(6, 16, 0, 0));
    EXPECT_EQ(off.step, Step::Off);
    EXPECT_EQ(off.nextScanText, "");
    const HeadlessTickDecision noKind =
        decide("OptionChecked=9\n", at(6, 20, 12, 0), at(6, 16, 0, 0));
    EXPECT_EQ(noKind.step, Step::NotDue);
    EXPECT_EQ(noKind.nextScanText, "");
}

}  // namespace
}  // namespace korvane
