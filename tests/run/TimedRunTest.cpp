// The timed run's sequence over steps that record what they were asked: LastScan first, the
// clean only after a scan that succeeded and with the automatic clean on, a scan that failed
// reported once and never followed by a clean, and the end told once with whether every step
// succeeded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/TimedRun.h"
#include "settings/UserError.h"
#include "support/SettingsExamples.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

class RecordingSteps : public TimedRunSteps {
public:
    void scan(ScanEnded ended) override {
        calls.push_back("scan");
        ended(scanEnd);
    }
    void reportFailedScan(const std::string& why) override { calls.push_back("failed: " + why); }
    bool automaticClean() const override { return cleans; }
    void cleanAll(Ended ended) override {
        calls.push_back("clean");
        // The window's clean ends later, on its own thread's end: the run waits for it.
        pendingClean = ended;
    }

    TimedScanEnd scanEnd;
    bool cleans = false;
    std::vector<std::string> calls;
    Ended pendingClean;
};

class TimedRunTest : public ::testing::Test {
protected:
    std::vector<std::string> run(RecordingSteps& steps) {
        startTimedRun(settings, regional, clock, steps,
                      [this](bool succeeded) { ends.push_back(succeeded); });
        return steps.calls;
    }

    test::TempTree tree;
    SettingsAccess settings{tree.path("krvane.ini")};
    const RegionalSettings regional = test::unitedStates();
    const FixedClock clock{makeDateTime(1999, 3, 15, 14, 30, 41)};
    std::vector<bool> ends;
};

TEST_F(TimedRunTest, RecordsTheScanThenCleansOnlyWhenAskedAfterAScanThatSucceeded) {
    RecordingSteps manual;
    EXPECT_EQ(run(manual), std::vector<std::string>{"scan"});
    EXPECT_EQ(settings.readText("Schedule", "LastScan", ""), "3/15/99 2:30 PM");
    EXPECT_EQ(ends, std::vector<bool>{true});

    RecordingSteps cleaning;
    cleaning.cleans = true;
    cleaning.scanEnd.outcome.warnings = {"An empty pattern was skipped: it would take every file."};
    EXPECT_EQ(run(cleaning), (std::vector<std::string>{"scan", "clean"}));
    EXPECT_EQ(ends.size(), 1u);  // not before the clean has ended
    cleaning.pendingClean(false);
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

// A scan that could not search all it was asked to is reported once, with why, and nothing is
// cleaned after it however the automatic clean is set.
TEST_F(TimedRunTest, AScanThatFailedIsReportedAndNotFollowedByAClean) {
    struct Case {
        const char* name;
        TimedScanEnd end;
        std::string why;
    };
    TimedScanEnd refused;
    refused.outcome.refusals = {"cannot use folder /a: why", "cannot use folder /b: why"};
    refused.outcome.warnings = refused.outcome.refusals;
    TimedScanEnd stopped;
    stopped.outcome.complete = false;
    const Case cases[] = {
        {"could not run",
         {{}, "Drives: 'x' is not a valid integer value"},
         "Drives: 'x' is not a valid integer value"},
        {"refused folders", refused, "cannot use folder /a: why; cannot use folder /b: why"},
        {"stopped", stopped, "the scan was stopped before its end"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(scanFailure(item.end), item.why);
        RecordingSteps steps;
        steps.cleans = true;
        steps.scanEnd = item.end;
        ends.clear();
        EXPECT_EQ(run(steps), (std::vector<std::string>{"scan", "failed: " + item.why}));
        EXPECT_EQ(ends, std::vector<bool>{false});
    }
}

TEST_F(TimedRunTest, ALastScanThatCannotBeWrittenStopsTheRunBeforeTheScan) {
    tree.folder("krvane.ini");  // a folder where the file should be: no write succeeds
    RecordingSteps steps;
    EXPECT_THROW(run(steps), UserError);
    EXPECT_TRUE(steps.calls.empty());
    EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace korvane
