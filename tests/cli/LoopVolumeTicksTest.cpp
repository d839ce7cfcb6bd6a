// A drive's tick on real volumes: loop-mounted filesystems come and go, the rows' letters shift,
// and korvane-cli scan still walks the volume the user ticked and never the one that took its
// row. The mounts live in a mount namespace of the test's own, so no other test sees them and
// they all go with the test.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/linux/LinuxVolumes.h"
#include "run/DriveTicks.h"
#include "settings/Options.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsKeys.h"
#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

/// The system program's path, or empty when none of the usual folders holds it.
std::string systemProgram(const std::string& name) {
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        const std::string path = folder + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

class LoopVolumeTicksTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "this process may not mount volumes of its own";
        }
        mountProgram_ = systemProgram("mount");
        const std::string mkfs = systemProgram("mkfs.ext4");
        if (mountProgram_.empty() || mkfs.empty()) {
            GTEST_SKIP() << "mount or mkfs.ext4 is not installed";
        }
        for (const char* name : {"one", "two", "three"}) {
            const std::string image = tree_.file(std::string("images/") + name, 8 << 20);
            if (test::runProgram({mkfs, "-q", "-F", "-L", name, image}).exitCode != 0) {
                GTEST_SKIP() << "mkfs.ext4 cannot make a filesystem here";
            }
        }
        if (!mount("one", "a") || !mount("two", "b") || !mount("three", "c")) {
            GTEST_SKIP() << "loop devices cannot be mounted here";
        }
        // Each volume holds one file of its own; its name tells which volume a scan walked.
        for (const char* name : {"one", "two", "three"}) {
            tree_.fileWithText(std::string("volumes/") + where_[name] + "/" + name + ".junk", "x");
        }
        unmount("c");
        tree_.folder("home");
        tree_.fileWithText("config/settings.ini",
                           "[Settings]\nDeleteOption=1\n[Scan]\nScanFor=*.junk,1,\nCheck1=0\n"
                           "Check2=0\nCheck3=0\n");
    }

    void TearDown() override {
        // The tree is removed after this; a mount point still in use would stay behind.
        for (const auto& [image, place] : where_)
            ::umount2(tree_.path("volumes/" + place).c_str(), MNT_DETACH);
    }

    bool mount(const std::string& image, const std::string& place) {
        const std::string point = tree_.folder("volumes/" + place);
        where_[image] = place;
        return test::runProgram({mountProgram_, "-o", "loop", tree_.path("images/" + image), point})
                   .exitCode == 0;
    }

    void unmount(const std::string& place) {
        ASSERT_EQ(::umount2(tree_.path("volumes/" + place).c_str(), 0), 0) << place;
    }

    /// The row of the volume mounted at the place in this moment's drive list, or -1.
    int rowAt(const std::string& place) const {
        const std::vector<Drive> drives = LinuxVolumes().drives();
        for (std::size_t row = 0; row < drives.size(); ++row) {
            if (drives[row].mountPoint == tree_.path("volumes/" + place) + "/")
                return static_cast<int>(row);
        }
        return -1;
    }

    /// Ticks the row at the place as the window records a tick.
    void tick(const std::string& place) {
        const std::vector<Drive> drives = LinuxVolumes().drives();
        Options options;
        recordDriveTicks(options, drives, {rowAt(place)}, {});
        SettingsAccess settings(settingsFile());
        SaveDriveTicks(settings, options);
    }

    /// The names of the files korvane-cli scan lists.
    std::vector<std::string> scanned() const {
        const test::ProgramResult run =
            test::runProgram({KORVANE_CLI_PATH, "--settings", settingsFile(), "scan"},
                             {"HOME=" + tree_.path("home")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> names;
        for (const char* name : {"one.junk", "two.junk", "three.junk"}) {
            if (run.out.find(std::string("\t") + name + "\t") != std::string::npos)
                names.emplace_back(name);
        }
        return names;
    }

    std::string settingsFile() const { return tree_.path("config/settings.ini"); }

    TempTree tree_;
    std::string mountProgram_;
    std::map<std::string, std::string> where_;  // the place of each image mounted
};

TEST_F(LoopVolumeTicksTest, TheTickStaysWithItsVolumeWhenTheRowsShift) {
    using Names = std::vector<std::string>;
    tick("b");
    const int tickedRow = rowAt("b");
    // The label shows with udev or without it (libblkid reads it where root may read the disk).
    EXPECT_TRUE(
        LinuxVolumes().drives()[static_cast<std::size_t>(tickedRow)].caption.ends_with(": [two]"));
    ASSERT_EQ(tickedRow, rowAt("a") + 1);
    const std::string drivesValue = SettingsAccess(settingsFile()).read(keys::kDrives);
    EXPECT_EQ(drivesValue, std::to_string(tickedRow) + ",");
    EXPECT_EQ(scanned(), Names{"two.junk"});

    // The first volume goes: the ticked one moves up a row and is still the one scanned.
    unmount("a");
    ASSERT_EQ(rowAt("b"), tickedRow - 1);
    EXPECT_EQ(scanned(), Names{"two.junk"});

    // A third volume comes and takes the row the tick was written for: it is never scanned.
    ASSERT_TRUE(mount("three", "c"));
    ASSERT_EQ(rowAt("c"), tickedRow);
    EXPECT_EQ(scanned(), Names{"two.junk"});

    // The ticked volume goes: nothing takes its tick, and it has it again when it returns,
    // wherever it is mounted.
    unmount("b");
    EXPECT_EQ(scanned(), Names{});
    ASSERT_TRUE(mount("two", "d"));
    EXPECT_EQ(scanned(), Names{"two.junk"});

    // korvane-cli only reads the ticks; the file still holds them as written.
    EXPECT_EQ(SettingsAccess(settingsFile()).read(keys::kDrives), drivesValue);
}

}  // namespace
}  // namespace korvane
