// The list arithmetic of a clean that takes rows off the list while it runs.
#include <gtest/gtest.h>

#include "clean/Disposal.h"

namespace korvane {
namespace {

TEST(ListPositionsTest, RowsTakenOffWhileACleanRunsAreFoundWhereTheyStand) {
    // Ten rows keyed 0..9; the clean reports the removed keys in batches.
    struct Case {
        std::vector<std::size_t> keys;
        std::size_t removedBefore;
        std::vector<std::size_t> positions;
    };
    const Case cases[] = {
        {{0, 1, 2}, 0, {0, 1, 2}},
        {{4, 7}, 3, {1, 4}},
        {{9}, 5, {4}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionsToRemove(c.keys, c.removedBefore), c.positions);
    }
    // After removing 0, 1, 2, 4, 7 and 9, the rows that stayed stand in key order.
    const std::vector<std::size_t> removed = {0, 1, 2, 4, 7, 9};
    struct Kept {
        std::size_t key;
        std::size_t position;
    };
    for (const Kept kept : {Kept{3, 0}, Kept{5, 1}, Kept{6, 2}, Kept{8, 3}}) {
        EXPECT_EQ(positionAfterRemovals(kept.key, removed), kept.position) << kept.key;
    }
    EXPECT_EQ(positionAfterRemovals(0, {}), 0u);
}

}  // namespace
}  // namespace korvane
