// The compact row store gives back exactly the rows put in, in order, however rows are added
// and taken in turn: folders shared or not, devices changing, names of every length.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/RowStore.h"

namespace korvane {
namespace {

// Compares every field, the folder by its text rather than by pointer, so this check still passes
// if the store hands back a copy of the folder string; pointer sharing is checked on its own in
// RowsOfOneFolderShareItsText.
bool sameRow(const FoundFile& a, const FoundFile& b) {
    return *a.directory == *b.directory && a.name == b.name && a.sizeBytes == b.sizeBytes &&
           a.iconOption == b.iconOption && a.rootLength == b.rootLength && a.device == b.device &&
           a.inode == b.inode && a.changeTime == b.changeTime;
}

TEST(RowStoreTest, GivesBackTheRowsInOrderWhileAddedAndTakenInTurn) {
    // A fixed seed gives every run the same sequence of adds and takes, so the round number
    // printed on failure reproduces the case.
    std::mt19937_64 random(42);
    // 70,000 bytes: more than a block of names holds.
    const std::vector<std::size_t> nameLengths = {0, 1, 12, 15, 16, 254, 255, 256};
    std::vector<std::shared_ptr<const std::string>> folders;
    for (int i = 0; i < 20; ++i) {
        folders.push_back(std::make_shared<const std::string>("/tree/f" + std::to_string(i) + "/"));
    }

    RowStore store;
    std::deque<FoundFile> expected;
    std::size_t folder = 0;
    // Each round adds 0 to 599 rows and then asks for 0 to 699, so the store grows in some rounds,
    // is drained to empty in others, and is often asked for more rows than it holds.
    for (int round = 0; round < 400; ++round) {
        const std::size_t adds = random() % 600;
        for (std::size_t i = 0; i < adds; ++i) {
            // On average one add in eight moves to a random folder, so runs of rows share one
            // folder and the folder changes at unpredictable points.
            if (random() % 8 == 0) {
                folder = random() % folders.size();
            }
            // About one name in 500 is 70000 characters long; the rest come from nameLengths,
            // which covers the empty name and the lengths on either side of 16 and 256.
            const std::size_t length =
                random() % 500 == 0 ? 70000 : nameLengths[random() % nameLengths.size()];
            // The device value is 2049 for most rows and random for one row in sixteen, so rows
            // whose device differs from their neighbour's are mixed into long runs of one device.
            FoundFile row{folders[folder],
                          std::string(length, static_cast<char>('a' + random() % 26)),
                          random(),
                          static_cast<DeleteOption>(1 + random() % 3),
                          static_cast<std::uint32_t>(random() % 3),
                          random() % 16 == 0 ? random() : 2049,
                          random(),
                          random()};
            store.add(row);
            // The row is moved into expected only after add has read it, so the store and the
            // expectation start from the same values.
            expected.push_back(std::move(row));
        }
        // takeFront may return fewer rows than asked for; each row returned must match the oldest
        // expected row, and afterwards the store's size must equal what is left in expected.
        const std::vector<FoundFile> taken = store.takeFront(random() % 700);
        for (const FoundFile& row : taken) {
            ASSERT_FALSE(expected.empty());
            ASSERT_TRUE(sameRow(row, expected.front())) << "round " << round;
            expected.pop_front();
        }
        ASSERT_EQ(store.size(), expected.size());
    }
    // Asking for one row more than remains checks that takeFront stops at the stored count and
    // leaves the store empty.
    const std::vector<FoundFile> rest = store.takeFront(expected.size() + 1);
    ASSERT_EQ(rest.size(), expected.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_TRUE(sameRow(rest[i], expected[i]));
    }
    EXPECT_TRUE(store.empty());
}

TEST(RowStoreTest, LanesKeepTheirOwnOrderAndShareFoldersAndNames) {
    std::mt19937_64 random(7);
    constexpr std::size_t kLanes = 4;
    // kLanes lanes in one store: each lane is its own first-in first-out queue, and the test
    // checks that queue against its own deque.
    RowStore store(kLanes);
    std::vector<std::deque<FoundFile>> expected(kLanes);
    // Each lane gets a step's row with a chance of one half, so the lanes fill unevenly, to about
    // 10000 rows each. The folder object changes only every seventh step (i / 7), so rows of
    // different lanes share one folder.
    for (int i = 0; i < 20000; ++i) {
        const auto folder = std::make_shared<const std::string>("/f" + std::to_string(i / 7) + "/");
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            if (random() % 2 == 0) {
                FoundFile row{
                    folder,  "n" + std::to_string(i), random(), DeleteOption::Trash, 0, 9, random(),
                    random()};
                // The lane form of add receives the fields one by one instead of a FoundFile; the
                // row is kept only to be compared later.
                store.add(lane, row.directory, row.name, row.sizeBytes, row.iconOption,
                          row.rootLength, row.device, row.inode, row.changeTime);
                expected[lane].push_back(std::move(row));
            }
        }
    }
    // The lanes one after another, as a walk's later patterns are delivered, and a little
    // of the last lane first.
    for (const std::size_t lane :
         {kLanes - 1, std::size_t{0}, std::size_t{1}, std::size_t{2}, kLanes - 1}) {
        // The last lane is taken twice, 300 rows each time; the other lanes ask for 1 << 30 rows,
        // which drains each of them in one call.
        const std::vector<FoundFile> rows =
            store.takeFront(lane == kLanes - 1 ? 300 : 1u << 30, lane);
        for (const FoundFile& row : rows) {
            ASSERT_TRUE(sameRow(row, expected[lane].front())) << "lane " << lane;
            expected[lane].pop_front();
        }
    }
    // About 10000 rows went to the last lane, so two takes of 300 leave it non-empty, and the loop
    // below must drain the rest in chunks of 1000.
    EXPECT_FALSE(store.empty(kLanes - 1));
    while (!store.empty(kLanes - 1)) {
        for (const FoundFile& row : store.takeFront(1000, kLanes - 1)) {
            ASSERT_TRUE(sameRow(row, expected[kLanes - 1].front()));
            expected[kLanes - 1].pop_front();
        }
    }
    EXPECT_TRUE(expected[kLanes - 1].empty());
}

TEST(RowStoreTest, RowsOfOneFolderShareItsText) {
    // Both rows get the same shared_ptr, and the checks compare pointers, so takeFront must return
    // that very folder object and not a fresh string with the same text.
    const auto folder = std::make_shared<const std::string>("/a/");
    RowStore store;
    store.add({folder, "x.tmp", 1, DeleteOption::Trash, 3, 5, 6});
    store.add({folder, "y.tmp", 2, DeleteOption::Trash, 3, 5, 7});
    const std::vector<FoundFile> rows = store.takeFront(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].directory, folder);
    EXPECT_EQ(rows[1].directory, folder);
}

}  // namespace
}  // namespace korvane
