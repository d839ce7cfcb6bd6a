// The small tree the finder's tests walk: what a walk must pass over (links, a loop, FIFOs,
// hidden entries) beside what it must find (weird names, several levels, an empty folder).
#pragma once

#include <string>

#include "support/TempTree.h"

namespace korvane::test {

/// Fills `tree`; `outside` is a folder outside it that one of its links leads to.
void makeSmallWalkFixture(TempTree& tree, const std::string& outside);

}  // namespace korvane::test
