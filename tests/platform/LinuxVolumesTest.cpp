// The drives of the running system: free space, roots and which drive holds a path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/linux/LinuxVolumes.h"
#include "platform/linux/MountTable.h"
#include "support/FileText.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The stat result is not checked; status starts zeroed.
dev_t deviceOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_dev;
}

// Builds a row by hand: the caption is "x: []", every mount point but "/" gets a trailing slash
// (e.g. "/tmp/s" becomes "/tmp/s/"), and the device is read from the folder itself.
DriveRow row(char letter, const std::string& mountPoint) {
    DriveRow row;
    row.drive.letter = letter;
    row.drive.caption = std::string{letter, ':'} + " []";
    row.drive.mountPoint = mountPoint == "/" ? mountPoint : mountPoint + "/";
    row.device = deviceOf(mountPoint);
    return row;
}

/// UUIDs by mount source, changed by the test as sticks come and go.
class UuidFacts : public DeviceFacts {
public:
    std::map<std::string, std::string> uuids;

    // The other answers are fixed: no label, nothing removable, every mount a folder.
    std::optional<std::string> label(const MountEntry&) const override { return std::nullopt; }
    std::optional<std::string> uuid(const MountEntry& mount) const override {
        const auto found = uuids.find(mount.source);
        return found == uuids.end() ? std::nullopt : std::optional(found->second);
    }
    bool isRemovable(const MountEntry&) const override { return false; }
    bool mountsFolder(const MountEntry&) const override { return true; }
};

// The rows are read once, at the start; a root is given only while the row's own volume is
// still mounted there.
TEST(LinuxVolumesTest, ARootIsGivenOnlyWhileItsVolumeIsMountedThere) {
    const std::string root = "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n";
    const std::string stick = "2 1 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n";
    const std::string share = "3 1 0:50 / /net/share rw - nfs4 server:/export rw\n";
    const std::map<std::string, std::string> atStart = {{"/dev/sda2", "root"},
                                                        {"/dev/sdb1", "AAAA-0001"}};
    auto facts = std::make_shared<UuidFacts>();
    facts->uuids = atStart;
    std::string table = root + stick + share;
    // The rows are built once from the starting table. The reader lambda captures table by
    // reference, so each reassignment below changes what later queries read. Drive numbers count
    // from a = 1: c is 3, the stick d is 4, the share e is 5.
    const LinuxVolumes volumes(
        buildDriveList(parseMountInfo(table), *facts), [&] { return parseMountInfo(table); },
        facts);
    ASSERT_EQ(volumes.driveRoot(4), "/media/u/STICK/");
    ASSERT_EQ(volumes.driveRoot(5), "/net/share/");

    struct Case {
        const char* name;
        std::string table;
        std::map<std::string, std::string> uuids;
        const char* stickRoot;
        const char* shareRoot;
    };
    // The stick is recognised by its UUID, not its device node: a new UUID on /dev/sdb1 gives no
    // root, while the old UUID on /dev/sdc1 does. The share has no UUID. It keeps its root when
    // remounted with device number 0:51 instead of 0:50, but not with another mount stacked over
    // it.
    const Case cases[] = {
        {"both unmounted", root, atStart, "", ""},
        {"another stick at the same place",
         root + "2 1 8:33 / /media/u/STICK rw - vfat /dev/sdc1 rw\n" + share,
         {{"/dev/sdc1", "BBBB-0002"}},
         "",
         "/net/share/"},
        {"another stick on the same device node",
         root + stick + share,
         {{"/dev/sdb1", "CCCC-0003"}},
         "",
         "/net/share/"},
        {"the same stick plugged in again, on another node",
         root + "2 1 8:33 / /media/u/STICK rw - vfat /dev/sdc1 rw\n" + share,
         {{"/dev/sdc1", "AAAA-0001"}},
         "/media/u/STICK/",
         "/net/share/"},
        {"mounts over both",
         root + stick + share +
             "4 2 0:60 / /media/u/STICK rw - tmpfs tmpfs rw\n"
             "5 3 0:61 / /net/share rw - nfs4 other:/export rw\n",
         atStart, "", ""},
        {"the share mounted again",
         root + stick + "3 1 0:51 / /net/share rw - nfs4 server:/export rw\n", atStart,
         "/media/u/STICK/", "/net/share/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table = c.table;
        facts->uuids = c.uuids;
        EXPECT_EQ(volumes.driveRoot(4), c.stickRoot);
        EXPECT_EQ(volumes.driveRoot(5), c.shareRoot);
    }
}

// Reads the running system's own mounts: the root must come first as c, every caption must start
// with its letter, and every mount point must end in a slash.
TEST(LinuxVolumesTest, TheSystemListStartsWithTheRootAsC) {
    const std::vector<Drive> drives = LinuxVolumes().drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().letter, 'c');
    EXPECT_EQ(drives.front().mountPoint, "/");
    EXPECT_TRUE(drives.front().caption.starts_with("c:"));
    for (const Drive& drive : drives) {
        SCOPED_TRACE(drive.caption);
        EXPECT_EQ(drive.caption.front(), drive.letter);
        EXPECT_TRUE(drive.mountPoint.ends_with("/"));
    }
}

// f_bavail counts the blocks left to unprivileged users, unlike f_bfree, and multiplying by
// f_frsize gives bytes.
TEST(LinuxVolumesTest, FreeBytesAreWhatAnUnprivilegedUserMayWrite) {
    test::TempTree scratch;
    const LinuxVolumes volumes(
        {row('c', "/"), row('d', scratch.root()), row('e', scratch.path("gone"))}, readMountTable);

    struct statvfs status {};
    ASSERT_EQ(statvfs(scratch.root().c_str(), &status), 0);
    const std::uint64_t expected = std::uint64_t{status.f_bavail} * status.f_frsize;
    const std::optional<std::uint64_t> free = volumes.freeBytes(4);
    ASSERT_TRUE(free.has_value());
    // Other programs write meanwhile; the figure must still be the same order of size.
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(expected), 256.0 * 1024 * 1024);

    EXPECT_EQ(volumes.freeBytes(5), std::nullopt);  // its folder does not exist
    // 26 is z, which has no row; 6 is f, which has none either, so driveRoot gives an empty
    // string.
    EXPECT_EQ(volumes.freeBytes(26), std::nullopt);
    EXPECT_EQ(volumes.driveRoot(4), scratch.root() + "/");
    EXPECT_EQ(volumes.driveRoot(6), "");
}

// The fresh volume is expected to offer exactly 4 MiB, 4 × 1024 × 1024 bytes, and a 1 MiB file
// leaves exactly 3 MiB.
TEST(LinuxVolumesTest, FreeBytesOfAFreshVolumeAreExact) {
    test::TempTree scratch;
    const std::string volume = scratch.mountSmallVolume("volume");
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    const LinuxVolumes volumes({row('c', "/"), row('d', volume)}, readMountTable);
    EXPECT_EQ(volumes.freeBytes(4), std::uint64_t{4} * 1024 * 1024);
    scratch.fileWithText("volume/one-megabyte", std::string(1024 * 1024, 'm'));
    EXPECT_EQ(volumes.freeBytes(4), std::uint64_t{3} * 1024 * 1024);
}

TEST(LinuxVolumesTest, FindsTheDriveThatHoldsAPath) {
    test::TempTree scratch;
    const std::string volume = scratch.mountSmallVolume("volume");
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    scratch.fileWithText("volume/inside/file", "x");
    std::filesystem::create_directory_symlink(volume + "/inside", scratch.path("shortcut"));
    const LinuxVolumes withVolume({row('c', "/"), row('d', volume)}, readMountTable);
    const LinuxVolumes withoutVolume({row('c', "/")}, readMountTable);

    struct Case {
        std::string path;
        int withVolume;
        int withoutVolume;
    };
    // 3 is c, 4 is d, and 0 means no drive. Paths that do not exist yet still get the drive they
    // would be on: not/yet/there is 3 and missing/deeper is 4. The shortcut is followed to the
    // volume. Without a d row the volume's paths get 0 although they lie under c's mount point /,
    // so a path is not matched by its prefix alone.
    const Case cases[] = {
        {scratch.root(), 3, 3},
        {scratch.path("not/yet/there"), 3, 3},
        {volume, 4, 0},
        {volume + "/inside/file", 4, 0},
        {volume + "/missing/deeper", 4, 0},
        {scratch.path("shortcut/file"), 4, 0},
        {"relative/path", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(withVolume.driveNumberOf(c.path), c.withVolume);
        EXPECT_EQ(withoutVolume.driveNumberOf(c.path), c.withoutVolume);
    }
}

}  // namespace
}  // namespace korvane
