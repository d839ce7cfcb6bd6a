// The small tree the finder's tests walk: what a walk must pass over (links, a loop, FIFOs,
// hidden entries) beside what it must find (weird names, several levels, an empty folder).
#pragma once

#include <string>

#include "support/TempTree.h"

namespace korvane::test {

struct SmallWalkTree {
    SmallWalkTree();

    /// A folder outside the tree that one of its links leads to.
    TempTree outside;
    TempTree tree;
    /// The tree's path ending in '/'.
    std::string root;
};

}  // namespace korvane::test
