// korvane-cli clean stopped part way, or running beside another clean of the same files, in each
// disposal option: the rows printed against the files that are gone, the exit statuses, and what
// the next clean does with what a killed one left. The
// clean is caught part way without any timing: its output is a pipe the test does not read, so
// it cannot get past the first few hundred files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "journal/Journal.h"
#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

constexpr int kFiles = 1500;

// Waits until the condition holds; the bound only guards against a hang and says what never came.
template <typename Condition>
void waitFor(Condition condition, const char* what) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        ASSERT_LT(std::chrono::steady_clock::now(), guard) << what << " never came";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Whether the program has printed half of what the pipe holds: it is well into the clean and
// cannot finish it, as the pipe takes a small part of all its rows.
bool pipeHalfFull(int out) {
    int held = 0;
    const int capacity = fcntl(out, F_GETPIPE_SZ);
    return ioctl(out, FIONREAD, &held) == 0 && capacity > 0 && held >= capacity / 2;
}

// Whether a signal sent to the process waits to be taken (the kernel's pending sets).
bool signalPending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
            const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            if ((mask & (1ULL << (signal - 1))) != 0) {
                return true;
            }
        }
    }
    return false;
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        ++count;
    }
    return count;
}

// The file rows of a clean's JSON output, and whether its total line came last.
struct JsonRows {
    std::size_t rows = 0;
    bool totalLast = false;
};

JsonRows readRows(const std::string& out) {
    JsonRows read;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        read.totalLast = line.starts_with("{\"files\":" + std::to_string(read.rows) + ",");
        read.rows += line.starts_with("{\"folder\":") ? 1 : 0;
    }
    return read;
}

struct Mode {
    const char* name;
    const char* option;    // the settings file's DeleteOption
    bool otherFilesystem;  // the junk on a volume of its own, so a move copies
};

class InterruptedCleanTest : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        home = tree.folder("home");
        moved = tree.path("moved");
        junk = GetParam().otherFilesystem ? tree.mountSmallVolume("volume") : tree.folder("junk");
        if (junk.empty()) {
            GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
        }
        // Long names make long rows, so the pipe fills after a few hundred files.
        for (int i = 0; i < kFiles; ++i) {
            const std::string number = std::to_string(10000 + i);
            std::ofstream(junk + "/" + number + std::string(150, 'n') + ".tmp");
        }
        ASSERT_EQ(cli({"config", "set", "Settings", "DeleteOption", GetParam().option}).exitCode,
                  0);
    }

    std::vector<std::string> environment() const { return {"HOME=" + home}; }

    test::ProgramResult cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {KORVANE_CLI_PATH, "--settings", settings});
        return test::runProgram(arguments, environment());
    }

    std::vector<std::string> cleanCommand() const {
        return {KORVANE_CLI_PATH, "--settings", settings,    "clean", "--json",
                "--folder",       moved,        "--pattern", "*.tmp", junk};
    }

    // Starts a clean and returns once it is well into it, held by its output.
    test::StartedProgram startHeldClean() {
        test::StartedProgram clean = test::startProgram(cleanCommand(), environment(), errPath);
        waitFor([&] { return pipeHalfFull(clean.out); }, "a half-full pipe");
        return clean;
    }

    // Where the disposed files are: the Trash or the folder for moved files; none for deletion.
    std::size_t filesDisposedOfInPlace() const {
        const std::string option = GetParam().option;
        if (option == "2") {
            return entriesIn(home + "/.local/share/Trash/files");
        }
        return option == "3" ? entriesIn(moved) : 0;
    }

    std::unique_ptr<Journal> openJournal() {
        auto journal = test::openJournal(home + "/.local/state/korvane/journal.sqlite");
        EXPECT_NE(journal, nullptr);
        return journal;
    }

    // The killed clean's journal against the files' real places: every file gone from the junk
    // has its row, and every fate written is where the file really is. Right after the kill a
    // fate may be open (the batch at hand); once the next clean has begun none is, and a file
    // the killed clean never reached stayed (the next clean took it since).
    void expectJournalTrue(std::int64_t killed, bool settled) {
        const auto journal = openJournal();
        ASSERT_TRUE(journal);
        std::set<std::string> recorded;
        for (const JournalFile& file : journal->files(killed)) {
            recorded.insert(file.name);
            const bool stillThere = fs::exists(fs::symlink_status(file.path()));
            std::string placed;
            switch (file.fate) {
                case FileFate::Open:
                    EXPECT_FALSE(settled) << file.name << " was left open";
                    continue;
                case FileFate::Stayed:
                    EXPECT_TRUE(settled) << file.name << ": " << file.reason;
                    continue;
                case FileFate::Deleted:
                    EXPECT_FALSE(stillThere) << file.name;
                    continue;
                case FileFate::InTrash:
                    placed = file.placeFolder + "/files/" + file.placeName;
                    break;
                case FileFate::Moved:
                    placed = file.placeFolder + "/" + file.placeName;
                    break;
                default:
                    ADD_FAILURE() << file.name << " is " << fileFateWord(file.fate);
                    continue;
            }
            EXPECT_FALSE(stillThere) << file.name;
            struct stat status {};
            ASSERT_EQ(lstat(placed.c_str(), &status), 0) << placed;
            EXPECT_EQ(status.st_ino, file.placeInode) << placed;
        }
        for (int i = 0; i < kFiles && !settled; ++i) {
            const std::string name = std::to_string(10000 + i) + std::string(150, 'n') + ".tmp";
            if (!fs::exists(junk + "/" + name)) {
                EXPECT_EQ(recorded.count(name), 1u) << name << " is gone without its row";
            }
        }
        EXPECT_EQ(journal->integrityCheck(), "ok");
    }

    TempTree tree;
    std::string home, moved, junk;
    const std::string settings = tree.path("settings.ini");
    const std::string errPath = tree.path("err");
};

TEST_P(InterruptedCleanTest, ASignalFinishesTheFileAtHandPrintsEveryRowAndTheTotal) {
    test::StartedProgram clean = startHeldClean();
    ASSERT_EQ(kill(clean.pid, SIGTERM), 0);
    // Taken by the program (not merely sent) before the pipe is read.
    waitFor([&] { return !signalPending(clean.pid, SIGTERM); }, "the signal taken");
    const test::FinishedProgram finished = test::finishProgram(clean);

    EXPECT_EQ(finished.exitCode, 128 + SIGTERM) << test::readFileText(errPath);
    EXPECT_NE(test::readFileText(errPath).find("Terminated"), std::string::npos);
    const JsonRows printed = readRows(finished.out);
    EXPECT_TRUE(printed.totalLast) << finished.out.substr(finished.out.size() - 200);
    const std::size_t left = entriesIn(junk);
    EXPECT_GT(left, 0u) << "the clean did not stop";
    EXPECT_EQ(printed.rows + left, static_cast<std::size_t>(kFiles))
        << "every file gone has its row, and only those";
    if (std::string(GetParam().option) != "1") {
        EXPECT_EQ(filesDisposedOfInPlace(), printed.rows);
    }
    if (std::string(GetParam().option) == "2") {
        EXPECT_EQ(entriesIn(home + "/.local/share/Trash/info"), printed.rows);
    }
}

TEST_P(InterruptedCleanTest, AKilledCleanLacksAtMostTheRowOfTheFileAtHandAndTheNextOneEndsIt) {
    test::StartedProgram clean = startHeldClean();
    ASSERT_EQ(kill(clean.pid, SIGKILL), 0);
    const test::FinishedProgram finished = test::finishProgram(clean);
    ASSERT_EQ(finished.signal, SIGKILL);
    const std::size_t gone = kFiles - entriesIn(junk);
    const std::size_t rows = readRows(finished.out).rows;
    EXPECT_GE(rows + 1, gone) << "rows were held back from the output";
    EXPECT_LE(rows, gone);
    const std::optional<JournalClean> killed = openJournal()->lastClean();
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->endedAt, 0);
    expectJournalTrue(killed->id, false);

    test::StartedProgram next = test::startProgram(cleanCommand(), environment(), errPath);
    const test::FinishedProgram ended = test::finishProgram(next);
    EXPECT_EQ(ended.exitCode, 0) << test::readFileText(errPath);
    EXPECT_EQ(entriesIn(junk), 0u);
    expectJournalTrue(killed->id, true);
    // Each file where it went, and nothing of the killed clean left there. A copy across
    // filesystems stands before its original goes, so a kill between the two leaves the file
    // at hand twice (the second as "NAME (2)"): never lost, at most one too many.
    if (std::string(GetParam().option) != "1") {
        const std::size_t extra = GetParam().otherFilesystem ? 1 : 0;
        EXPECT_GE(filesDisposedOfInPlace(), static_cast<std::size_t>(kFiles));
        EXPECT_LE(filesDisposedOfInPlace(), kFiles + extra);
        const std::string folder =
            std::string(GetParam().option) == "2" ? home + "/.local/share/Trash/files" : moved;
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".korvane-")) << entry.path();
        }
    }
    if (std::string(GetParam().option) == "2") {
        EXPECT_EQ(entriesIn(home + "/.local/share/Trash/info"), static_cast<std::size_t>(kFiles));
    }
}

TEST_P(InterruptedCleanTest, TwoCleansOfTheSameFilesEndWithEachFileOnceAndNeitherFails) {
    test::StartedProgram first = startHeldClean();
    // The second runs whole while the first waits part way, and the first then finds the files
    // the second took gone.
    const test::ProgramResult second = test::runProgram(cleanCommand(), environment());
    EXPECT_EQ(second.exitCode, 0) << second.err;
    const test::FinishedProgram finished = test::finishProgram(first);
    EXPECT_EQ(finished.exitCode, 0) << test::readFileText(errPath);

    EXPECT_EQ(entriesIn(junk), 0u);
    EXPECT_EQ(readRows(finished.out).rows + readRows(second.out).rows,
              static_cast<std::size_t>(kFiles))
        << "each file is reported by the clean that took it";
    if (std::string(GetParam().option) != "1") {
        EXPECT_EQ(filesDisposedOfInPlace(), static_cast<std::size_t>(kFiles));
    }
    if (std::string(GetParam().option) == "2") {
        EXPECT_EQ(entriesIn(home + "/.local/share/Trash/info"), static_cast<std::size_t>(kFiles));
    }
}

TEST(InterruptedScanTest, AStoppedScanSavesNoListAndLeavesNoTemporaryFile) {
    TempTree tree;
    const std::string junk = tree.folder("junk");
    for (int i = 0; i < kFiles; ++i) {
        std::ofstream(junk + "/" + std::to_string(10000 + i) + std::string(150, 'n') + ".tmp");
    }
    const std::string lists = tree.folder("lists");
    test::StartedProgram scan =
        test::startProgram({KORVANE_CLI_PATH, "--settings", tree.path("settings.ini"), "scan",
                            "--save", lists + "/found.list", "--pattern", "*.tmp", junk},
                           {"HOME=" + tree.folder("home")}, tree.path("err"));
    waitFor([&] { return pipeHalfFull(scan.out); }, "a half-full pipe");
    ASSERT_EQ(kill(scan.pid, SIGINT), 0);
    waitFor([&] { return !signalPending(scan.pid, SIGINT); }, "the signal taken");
    const test::FinishedProgram finished = test::finishProgram(scan);
    EXPECT_EQ(finished.exitCode, 128 + SIGINT) << test::readFileText(tree.path("err"));
    EXPECT_EQ(entriesIn(lists), 0u) << "neither the list nor its temporary file";
}

INSTANTIATE_TEST_SUITE_P(EachOption, InterruptedCleanTest,
                         testing::Values(Mode{"Delete", "1", false}, Mode{"Trash", "2", false},
                                         Mode{"Move", "3", false}, Mode{"MoveAcross", "3", true}),
                         [](const auto& mode) { return std::string(mode.param.name); });

}  // namespace
}  // namespace korvane
