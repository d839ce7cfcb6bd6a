// A journal of cleans for a test to fill or read, opened as a clean opens it (made when
// missing).
#pragma once

#include <memory>
#include <string>

#include "journal/Journal.h"

namespace korvane::test {

/// The journal at `path`; none when it cannot be had.
std::unique_ptr<Journal> openJournal(const std::string& path);

}  // namespace korvane::test
