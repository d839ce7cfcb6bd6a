// Where the settings file's drive ticks fall on the drive rows of a start: a tick follows the
// volume it was given to when the rows' letters shift, an absent volume keeps its tick, and a
// volume never ticked never takes another's tick.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/DriveTicks.h"

namespace korvane {
namespace {

// Builds one drive row; the empty default UUID gives rows like kShare, whose volume is named by
// device and mount point instead.
Drive drive(std::string mountPoint, std::string device, std::string uuid = {}) {
    Drive row;
    row.mountPoint = std::move(mountPoint);
    row.device = std::move(device);
    row.uuid = std::move(uuid);
    return row;
}

// kStickA and kStickC share the device node /dev/sdb1 but differ in UUID and mount point, so a
// tick recorded for one must not fall on the other.
const Drive kRoot = drive("/", "/dev/sda2", "root-uuid");
const Drive kStickA = drive("/media/me/A/", "/dev/sdb1", "aaaa-0001");
const Drive kStickB = drive("/media/me/B/", "/dev/sdc1", "bbbb-0002");
const Drive kStickC = drive("/media/me/C/", "/dev/sdb1", "cccc-0003");
const Drive kShare = drive("/net/export/", "server:/export");

// Wraps volumeOfDrive so a case can spell out the identity the record would hold for a row.
VolumeIdentity volume(const Drive& row) {
    return volumeOfDrive(row);
}

// One start: rows as listed now, drivesValue as the settings file stores positions, record as the
// stored identities (nullopt for a file written before identities were recorded), then the row
// indices expected ticked and the identities expected absent.
struct Case {
    const char* name;
    std::vector<Drive> rows;
    std::vector<int> drivesValue;  // [Settings] Drives
    std::optional<std::vector<VolumeIdentity>> record;
    std::vector<int> ticked;
    std::vector<VolumeIdentity> absent;
};

// In the first case, with no record and three rows, {2, 7, -1, 2} yields only {2}: 7 and -1 name
// no row and the repeated 2 ticks once. In the later cases, positions are set aside once a record
// exists, which is why an empty drivesValue still ticks the returning volume.
std::vector<Case> cases() {
    return {
        {"a file from before the record: the positions count, in the list only",
         {kRoot, kStickA, kStickB},
         {2, 7, -1, 2},
         std::nullopt,
         {2},
         {}},
        {"the rows as they were ticked",
         {kRoot, kStickA, kStickB},
         {2},
         {{volume(kStickB)}},
         {2},
         {}},
        {"a volume before the ticked one is gone: the tick moves up with its volume",
         {kRoot, kStickB},
         {2},
         {{volume(kStickB)}},
         {1},
         {}},
        {"a new volume took the ticked row: it stays unticked",
         {kRoot, kStickB, kStickC},
         {2},
         {{volume(kStickB)}},
         {1},
         {}},
        {"the ticked volume is absent: nothing takes its tick, which is kept",
         {kRoot, kStickA, kStickC},
         {2},
         {{volume(kStickB)}},
         {},
         {volume(kStickB)}},
        {"an absent volume returns at another place: ticked again",
         {kRoot, drive("/media/me/B1/", "/dev/sdd1", "bbbb-0002")},
         {},
         {{volume(kStickB)}},
         {1},
         {}},
        {"another filesystem on the same device node at the same place is another volume",
         {kRoot, drive("/media/me/B/", "/dev/sdc1", "dddd-0004")},
         {1},
         {{volume(kStickB)}},
         {},
         {volume(kStickB)}},
        {"copies of one filesystem share its UUID: the one at the recorded place",
         {kRoot, drive("/mnt/copy/", "/dev/sdd1", "bbbb-0002"), kStickB},
         {2},
         {{volume(kStickB)}},
         {2},
         {}},
        {"copies of one filesystem, neither at the recorded place: neither is guessed",
         {kRoot, drive("/mnt/copy/", "/dev/sdd1", "bbbb-0002"),
          drive("/mnt/other/", "/dev/sde1", "bbbb-0002")},
         {},
         {{volume(kStickB)}},
         {},
         {volume(kStickB)}},
        {"without a UUID the device and the mount point name the volume",
         {kRoot, drive("/media/x/", "server:/export"), kShare},
         {1},
         {{volume(kShare)}},
         {2},
         {}},
        {"without a UUID another share at the same place is another volume",
         {kRoot, drive("/net/export/", "other:/export")},
         {1},
         {{volume(kShare)}},
         {},
         {volume(kShare)}},
        {"a UUID recorded, none readable now: not guessed from the place",
         {kRoot, drive("/media/me/B/", "/dev/sdc1")},
         {1},
         {{volume(kStickB)}},
         {},
         {volume(kStickB)}},
        {"several ticks, one absent, the record's order and duplicates aside",
         {kRoot, kStickB, kShare},
         {0, 1, 2},
         {{volume(kShare), volume(kStickA), volume(kRoot), volume(kShare), volume(kStickA)}},
         {0, 2},
         {volume(kStickA)}},
    };
}

// Each case runs the same way: positions and record go into Options, placeDriveTicks matches them
// against the rows, and both the ticked indices and the absent identities are compared, with
// SCOPED_TRACE naming the failing case.
TEST(DriveTicksTest, TicksFollowTheirVolumes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Options options;
        options.tickedDrives = c.drivesValue;
        options.tickedVolumes = c.record;
        const PlacedDriveTicks placed = placeDriveTicks(options, c.rows);
        EXPECT_EQ(placed.rows, c.ticked);
        EXPECT_EQ(placed.absent, c.absent);
    }
}

// Ticking rows 0 and 2 (root and share) while kStickB is absent records their identities in row
// order with the absent one after: root, share, stickB. The positions {0, 2} are kept alongside.
TEST(DriveTicksTest, TheRecordNamesTheTickedRowsAndKeepsTheAbsentOnes) {
    const std::vector<Drive> rows = {kRoot, kStickA, kShare};
    Options options;
    recordDriveTicks(options, rows, {0, 2}, {volume(kStickB)});
    EXPECT_EQ(options.tickedDrives, (std::vector<int>{0, 2}));
    ASSERT_TRUE(options.tickedVolumes);
    EXPECT_EQ(*options.tickedVolumes,
              (std::vector<VolumeIdentity>{volume(kRoot), volume(kShare), volume(kStickB)}));

    // The next start, with the stick back and the rows in another order.
    const PlacedDriveTicks placed = placeDriveTicks(options, {kRoot, kShare, kStickB, kStickA});
    // On the reordered rows, root, share and stickB sit at 0, 1 and 2, so all three are ticked;
    // kStickA at 3 was never ticked and stays so, and nothing is left absent.
    EXPECT_EQ(placed.rows, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(placed.absent.empty());
}

}  // namespace
}  // namespace korvane
