// The timed run's sequence over steps that record what they were asked: LastScan first, the
// clean only after a scan that succeeded and when the automatic clean is on, and the end told
// once with whether every step succeeded.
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
    void scan(Ended ended) override {
        calls.push_back("scan");
        ended(scanSucceeds);
    }
    bool cleansAfterScan() const override { return cleans; }
    void cleanAll(Ended ended) override {
        calls.push_back("clean");
        // The window's clean ends later, on its own thread's end: the run waits for it.
        pendingClean = ended;
    }

    bool scanSucceeds = true;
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

    RecordingSteps failing;
    failing.cleans = true;
    failing.scanSucceeds = false;
    EXPECT_EQ(run(failing), std::vector<std::string>{"scan"});
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));

    RecordingSteps cleaning;
    cleaning.cleans = true;
    EXPECT_EQ(run(cleaning), (std::vector<std::string>{"scan", "clean"}));
    EXPECT_EQ(ends.size(), 2u);  // not before the clean has ended
    cleaning.pendingClean(false);
    EXPECT_EQ(ends, (std::vector<bool>{true, false, false}));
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
