// The next-scan computation with a pinned clock and United States settings ("m/d/yy", "/",
// a 12-hour clock with "AM"/"PM" behind the time, ":"), over temporary settings files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "schedule/DateTimeFormat.h"
#include "schedule/NextScan.h"
#include "settings/UserError.h"
#include "support/FileText.h"
#include "support/SettingsExamples.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::unitedStates;

constexpr const char* kMissing = "<missing>";

// The year defaults to 1999 to match the two-digit "99" in the stored LastScan texts, so most
// cases only give month, day and time.
DateTime at(int month, int day, int hour, int minute, int second = 0, int year = 1999) {
    return makeDateTime(year, month, day, hour, minute, second);
}

class NextScanTest : public ::testing::Test {
protected:
    // Each test starts from United States settings; MonthlyDayFollowsTheRegionalDateOrder changes
    // regional_ for itself alone.
    void SetUp() override { regional_ = unitedStates(); }

    void writeSchedule(const std::string& lines) {
        // Overwrites the whole file, so keys from an earlier case in a loop never carry over into
        // the next one.
        test::writeFileText(path_, "[Schedule]\n" + lines);
    }

    std::string lastScan() const {
        // Reads through a new SettingsAccess on the file, so it reflects what an earlier compute
        // wrote back, such as a bootstrapped or rewritten LastScan.
        return SettingsAccess(path_).readText("Schedule", "LastScan", kMissing);
    }

    // Opens the settings and pins the clock at `now` on every call; ComputeNextScan may write
    // LastScan back, throws UserError on texts that do not read back, and gives nullopt for kinds
    // outside the schedule.
    std::optional<DateTime> compute(DateTime now) {
        SettingsAccess settings(path_);
        const FixedClock clock(now);
        return ComputeNextScan(settings, regional_, clock);
    }

    // The result as its full text, for readable failures.
    std::string computeText(DateTime now) {
        const std::optional<DateTime> next = compute(now);
        // Formatted with regional_, so expectations carry the month without a leading zero, a
        // two-digit year and a 12-hour time with seconds; monthly results show only the date, as
        // in "5/1/99".
        return next ? fullText(*next, regional_) : "<none>";
    }

    std::string errorOf(DateTime now) {
        try {
            // Only UserError is caught; any other exception escapes and fails the test, and a call
            // that succeeds yields "<no error>" so the mismatch reads clearly.
            compute(now);
        } catch (const UserError& error) {
            return error.what();
        }
        return "<no error>";
    }

    RegionalSettings regional_;
    test::TempTree tree_;
    // Initialised from tree_, which is declared just above and is therefore constructed first;
    // swapping the two members would call path() on an unbuilt tree.
    std::string path_ = tree_.path("krvane.ini");
};

struct ScheduleCase {
    const char* name;
    const char* settings;
    DateTime now;
    const char* expected;
};

TEST_F(NextScanTest, BootstrapRecordsAMomentJustAheadAndCountsFromIt) {
    const DateTime now = at(3, 15, 10, 15, 40);
    // No file at all: kind 1, 30 minutes. 10:15:40 + 86.4 s is 10:17:06.4, cut to 10:17; then
    // 30 units of 60.48 s give 10:47:14.4.
    EXPECT_EQ(computeText(now), "3/15/99 10:47:00 AM");
    // The moment written back is the bootstrap moment cut to the minute, not the present, which is
    // 10:15:40.
    EXPECT_EQ(lastScan(), "3/15/99 10:17:00 AM");

    // Kinds 4 and 5 look 172.8 s ahead: 10:18:32.8, cut to 10:18.
    writeSchedule("OptionChecked=5\nLastScan=Default\n");
    EXPECT_EQ(computeText(now), "5/1/99");
    EXPECT_EQ(lastScan(), "3/15/99 10:18:00 AM");

    // Only the exact word counts as missing.
    writeSchedule("OptionChecked=1\nLastScan=default\n");
    // Lowercase "default" is not the missing word, so it is handled as an unreadable text: the
    // present is written to the second, and 10:15:40 + 1814.4 s is 10:45:54.4, shown as 10:45.
    EXPECT_EQ(computeText(now), "3/15/99 10:45:00 AM");
    EXPECT_EQ(lastScan(), "3/15/99 10:15:40 AM");
}

TEST_F(NextScanTest, KindsOutsideTheScheduleGiveNothingAndWriteNothing) {
    // Kinds 0, 6 and -1 each give nullopt, and even an unreadable LastScan is left exactly as
    // stored.
    for (const char* kind : {"0", "6", "-1"}) {
        SCOPED_TRACE(kind);
        writeSchedule(std::string("OptionChecked=") + kind + "\nLastScan=not a date\n");
        EXPECT_EQ(compute(at(3, 15, 10, 0)), std::nullopt);
        EXPECT_EQ(lastScan(), "not a date");
    }
    writeSchedule("OptionChecked=6\n");
    EXPECT_EQ(compute(at(3, 15, 10, 0)), std::nullopt);
    EXPECT_EQ(lastScan(), kMissing);
}

TEST_F(NextScanTest, EveryNMinutes) {
    // 59 units are 3568.32 s, or 59 min 28.32 s: from 10:00:00 that is 10:59:28, cut to 10:59, and
    // from 10:00:45 it is 11:00:13, cut to 11:00. In the "due this minute" case, 9:45 + 1814.4 s
    // is 10:15:14.4; the result, 10:15, is kept although the present is 10:15:50, because it falls
    // in the same minute. The hours-old last scan gives the same 10:17 as the bootstrap, 10:15:40
    // + 86.4 s.
    const ScheduleCase cases[] = {
        // A unit is 60.48 s, so the seconds of the last scan decide between N and N + 1 minutes.
        {"59 from whole minute", "MinuteInterval=59\nLastScan=3/15/99 10:00:00 AM\n",
         at(3, 15, 10, 0, 10), "3/15/99 10:59:00 AM"},
        {"59 from 45 seconds", "MinuteInterval=59\nLastScan=3/15/99 10:00:45 AM\n",
         at(3, 15, 10, 0, 50), "3/15/99 11:00:00 AM"},
        {"default interval", "LastScan=3/15/99 10:00 AM\n", at(3, 15, 10, 0),
         "3/15/99 10:30:00 AM"},
        {"last scan hours old", "MinuteInterval=30\nLastScan=3/15/99 7:00 AM\n",
         at(3, 15, 10, 15, 40), "3/15/99 10:17:00 AM"},
        {"due this minute stays", "MinuteInterval=30\nLastScan=3/15/99 9:45 AM\n",
         at(3, 15, 10, 15, 50), "3/15/99 10:15:00 AM"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(std::string("OptionChecked=1\n") + c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
    }
}

TEST_F(NextScanTest, MinutesAndDaysRecoverFromAnUnreadableLastScan) {
    const DateTime now = at(3, 15, 9, 0, 20);
    const ScheduleCase cases[] = {
        // The present moment to the second plus 30 units: 9:00:20 + 1814.4 s is 9:30:34.4.
        {"minutes", "OptionChecked=1\nLastScan=15.03.1999 9:00\n", now, "3/15/99 9:30:00 AM"},
        {"minutes, empty", "OptionChecked=1\nLastScan=\n", now, "3/15/99 9:30:00 AM"},
        {"days", "OptionChecked=3\nDayParameter=12:00 PM\nLastScan=yesterday\n", now,
         "3/16/99 12:00:00 PM"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
        // For minutes and days alike, an unreadable or empty LastScan is replaced by the present
        // to the second. The days case counts one day on from that moment, so its noon falls on
        // the 16th.
        EXPECT_EQ(lastScan(), "3/15/99 9:00:20 AM");
    }
}

TEST_F(NextScanTest, EveryNHoursAtAMinute) {
    const char* settings =
        "OptionChecked=2\nHourInterval=3\nHourParameter=30\n"
        "LastScan=3/15/99 10:45 AM\n";
    // The hour of the last scan plus N, at the given minute: 10 + 3 is 13, so 1:30 PM. Once that
    // has passed, this hour's :30 is used while it lies ahead (14:10 gives 2:30 PM), otherwise the
    // next hour's (14:40 gives 3:30 PM). In the midnight case, 23 + 2 moves to 1:05 AM on the next
    // day.
    const ScheduleCase cases[] = {
        {"hour of last plus N", settings, at(3, 15, 11, 0), "3/15/99 1:30:00 PM"},
        {"this hour", settings, at(3, 15, 14, 10), "3/15/99 2:30:00 PM"},
        {"next hour", settings, at(3, 15, 14, 40), "3/15/99 3:30:00 PM"},
        {"defaults: 3 hours at 30", "OptionChecked=2\nLastScan=3/15/99 10:45 AM\n",
         at(3, 15, 11, 0), "3/15/99 1:30:00 PM"},
        {"across midnight",
         "OptionChecked=2\nHourInterval=2\nHourParameter=5\n"
         "LastScan=3/15/99 11:50 PM\n",
         at(3, 15, 23, 55), "3/16/99 1:05:00 AM"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
    }
}

TEST_F(NextScanTest, EveryNDaysAtATimeOfDay) {
    const char* settings =
        "OptionChecked=3\nDayInterval=1\nDayParameter=12:00 PM\n"
        "LastScan=3/14/99 12:00 PM\n";
    // A present of 12:00:30 still gives 12:00 on the same day, so the minute in progress counts as
    // not yet passed. "interval ahead" is 3/14 plus 5 days, which is 3/19.
    const ScheduleCase cases[] = {
        {"later today", settings, at(3, 15, 9, 0), "3/15/99 12:00:00 PM"},
        {"within the minute", settings, at(3, 15, 12, 0, 30), "3/15/99 12:00:00 PM"},
        {"tomorrow", settings, at(3, 15, 15, 0), "3/16/99 12:00:00 PM"},
        {"default noon", "OptionChecked=3\nLastScan=3/14/99 8:00 AM\n", at(3, 15, 9, 0),
         "3/15/99 12:00:00 PM"},
        {"interval ahead",
         "OptionChecked=3\nDayInterval=5\nDayParameter=10:30 PM\n"
         "LastScan=3/14/99 10:30 PM\n",
         at(3, 15, 9, 0), "3/19/99 10:30:00 PM"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
    }
}

TEST_F(NextScanTest, EveryNWeeksOnAWeekday) {
    const char* monday =
        "OptionChecked=4\nWeekInterval=1\nWeekParameter=2\n"
        "LastScan=3/3/99 9:00 AM\n";
    // The candidate is the last scan plus N weeks, 3/10, moved to the first matching weekday on or
    // after it, 3/15. When the candidate has passed, the next such weekday after the present is
    // used, at the present's time: at 3/12 16:20 that is 3/15 4:20 PM, and on the weekday itself
    // it is a week on.
    const ScheduleCase cases[] = {
        {"first Monday on or after", monday, at(3, 4, 10, 0), "3/15/99 9:00:00 AM"},
        {"candidate past: next Monday now", monday, at(3, 12, 16, 20), "3/15/99 4:20:00 PM"},
        {"candidate past on the weekday: a week on", monday, at(3, 15, 16, 20),
         "3/22/99 4:20:00 PM"},
        {"candidate's own weekday keeps its seconds",
         "OptionChecked=4\nWeekParameter=4\nLastScan=3/3/99 9:00:30 AM\n", at(3, 4, 10, 0),
         "3/10/99 9:00:30 AM"},
        {"no weekday lands on Saturday", "OptionChecked=4\nLastScan=3/3/99 9:00 AM\n",
         at(3, 4, 10, 0), "3/13/99 9:00:00 AM"},
        // Stored weekdays outside 0 to 7 count as none; -1 would otherwise land in the past.
        {"negative weekday", "OptionChecked=4\nWeekParameter=-1\nLastScan=3/3/99 9:00 AM\n",
         at(3, 12, 16, 20), "3/13/99 4:20:00 PM"},
        {"weekday 9", "OptionChecked=4\nWeekParameter=9\nLastScan=3/3/99 9:00 AM\n",
         at(3, 4, 10, 0), "3/13/99 9:00:00 AM"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
    }
}

TEST_F(NextScanTest, EveryNMonthsOnADay) {
    const DateTime now = at(1, 1, 8, 0, 0, 1999);
    // When the stored day is less than the last scan's day, one more month is added: 1/20 with day
    // 15 gives 3/15, and 12/31/00 with day 30 gives February 2001, shown as its 28th. A day beyond
    // the month's end shows as the month's last day, as 2/28/99 and 4/30/99 show.
    const ScheduleCase cases[] = {
        {"31 after 31 January", "MonthParameter=31\nLastScan=1/31/99 10:00 AM\n", now, "2/28/99"},
        {"31 after 28 February", "MonthParameter=31\nLastScan=2/28/99\n", now, "3/31/99"},
        {"31 after 31 March", "MonthParameter=31\nLastScan=3/31/99\n", now, "4/30/99"},
        {"29 in a leap February", "MonthParameter=29\nLastScan=1/29/00\n", now, "2/28/00"},
        {"day before the last scan's", "MonthParameter=15\nLastScan=1/20/99\n", now, "3/15/99"},
        {"over the year", "MonthParameter=30\nLastScan=12/31/00\n", now, "2/28/01"},
        {"two months", "MonthInterval=2\nMonthParameter=20\nLastScan=11/10/99\n", now, "1/20/00"},
        // The day is not compared with the present: a result in the past stays there.
        {"past stays", "MonthParameter=5\nLastScan=1/2/98\n", now, "2/5/98"},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(std::string("OptionChecked=5\n") + c.settings);
        EXPECT_EQ(computeText(c.now), c.expected);
    }
}

TEST_F(NextScanTest, MonthlyDayFollowsTheRegionalDateOrder) {
    regional_.shortDatePattern = "dd/mm/yyyy";
    regional_.dateSeparator = '.';
    regional_.twelveHourClock = false;
    // Day 15 is less than the 20th, so the result lands in March; it is written in the regional
    // day-first order with "." and a four-digit year.
    writeSchedule("OptionChecked=5\nMonthParameter=15\nLastScan=20.01.1999\n");
    EXPECT_EQ(computeText(at(1, 1, 8, 0)), "15.03.1999");
}

struct ErrorCase {
    const char* name;
    const char* settings;
    const char* message;
};

TEST_F(NextScanTest, TextsThatDoNotReadBackEndTheComputation) {
    // A failing value is quoted in the message. For day 32 the rule above gives month 5, since 32
    // is not less than 15, and the date is built as "5/32/1999".
    const ErrorCase cases[] = {
        {"hours, last scan", "OptionChecked=2\nLastScan=3/15/99 junk\n",
         "'3/15/99 junk' is not a valid date and time"},
        {"hours, minute past the hour", "OptionChecked=2\nHourParameter=75\nLastScan=3/15/99\n",
         "'3/15/99 3:75' is not a valid date and time"},
        {"days, time of day", "OptionChecked=3\nDayParameter=noon\nLastScan=3/15/99\n",
         "'3/16/99 noon' is not a valid date and time"},
        {"weeks, last scan", "OptionChecked=4\nLastScan=\n", "'' is not a valid date and time"},
        {"months, last scan", "OptionChecked=5\nLastScan=15.3.1999\n",
         "'15.3.1999' is not a valid date and time"},
        {"months, day not a number", "OptionChecked=5\nMonthParameter=first\nLastScan=3/15/99\n",
         "'first' is not a valid integer value"},
        {"months, day 32", "OptionChecked=5\nMonthParameter=32\nLastScan=4/15/99\n",
         "'5/32/1999 12:00 AM' is not a valid date and time"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.settings);
        const std::string before = lastScan();
        EXPECT_EQ(errorOf(at(3, 15, 1, 0)), c.message);
        // A computation that ends in an error leaves the stored LastScan untouched.
        EXPECT_EQ(lastScan(), before);
    }
}

TEST_F(NextScanTest, ExtremeStoredNumbersGiveAValueOrAnErrorNeverACrash) {
    struct Case {
        const char* kind;
        const char* number;
        const char* outcome;  // the result's full text, or "error: " and the message
    };
    // Every interval and parameter holds the number; LastScan is 3/15/99 10:00 AM, the present
    // moment too. Results beyond the century show as two-digit years.
    const Case cases[] = {
        {"1", "2147483647", "12/5/14 11:16:00 PM"},
        {"2", "2147483647", "3/15/99 10:30:00 AM"},
        {"3", "2147483647", "9/22/09 12:00:00 PM"},
        {"4", "2147483647", "3/20/99 10:00:00 AM"},
        {"5", "2147483647", "error: There is no day 15 of month 1 in the year 10000"},
        {"1", "-2147483648", "3/15/99 10:01:00 AM"},
        {"2", "-2147483648", "6/6/15 8:30:00 AM"},
        {"3", "-2147483648", "3/15/99 12:00:00 PM"},
        {"4", "-2147483648", "7/12/25 10:00:00 AM"},
        {"5", "-2147483648", "error: '4/-2147483648/1999 12:00 AM' is not a valid date and time"},
        {"1", "0", "3/15/99 10:00:00 AM"},
        {"2", "0", "3/15/99 10:30:00 AM"},
        {"3", "0", "3/15/99 12:00:00 PM"},
        {"4", "0", "3/20/99 10:00:00 AM"},
        {"5", "0", "error: '4/0/1999 12:00 AM' is not a valid date and time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.number);
        const std::string n(c.number);
        // Every key holds the same number, so whichever interval or parameter the chosen kind
        // reads, it gets that number. For kind 5 with 0, the day 0 is less than 15, which adds one
        // month to March and gives "4/0/1999".
        writeSchedule(std::string("OptionChecked=") + c.kind + "\nLastScan=3/15/99 10:00 AM\n" +
                      "MinuteInterval=" + n + "\nHourInterval=" + n + "\nDayInterval=" + n +
                      "\nWeekInterval=" + n + "\nWeekParameter=" + n + "\nMonthInterval=" + n +
                      "\nMonthParameter=" + n + "\n");
        std::string outcome;
        try {
            outcome = computeText(at(3, 15, 10, 0));
        } catch (const UserError& error) {
            outcome = std::string("error: ") + error.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        // A LastScan that reads back is never rewritten, however extreme the result.
        EXPECT_EQ(lastScan(), "3/15/99 10:00 AM");
    }
}

TEST_F(NextScanTest, ARefusedBootstrapWriteIsReported) {
    tree_.fileWithText("file", "x");
    // A regular file stands where the folder should be, so the bootstrap write of LastScan must
    // fail; the failure comes back as a UserError.
    path_ = tree_.path("file/krvane.ini");
    EXPECT_EQ(errorOf(at(3, 15, 10, 0)), "Unable to write to KRVANE.INI");
}

}  // namespace
}  // namespace korvane
