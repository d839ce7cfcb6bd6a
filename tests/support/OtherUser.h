// Two local users for the tests of attacks: the user who cleans and an intruder who shares
// folders with them. Only root can become them, so these tests run as root (as CI does) and
// are skipped with a message otherwise. The users are plain numbers with no entry in the user
// database: the kernel needs nothing more, and nothing is left on the machine.
#pragma once

#include <sys/types.h>

#include <functional>

namespace korvane::test {

/// The user who cleans, and the other local user who tries to steer the clean.
inline constexpr uid_t kCleanerUid = 61001;
inline constexpr uid_t kIntruderUid = 61002;

/// Whether the test may play other users.
bool canPlayOtherUsers();

/// Runs `body` in a child process as the user (its uid as gid, no supplementary groups) and
/// returns what it returned; -1 when the child could not become the user or died.
int runAsUser(uid_t uid, const std::function<int()>& body);

}  // namespace korvane::test

/// Skips the test unless it may play other users.
#define KORVANE_REQUIRE_OTHER_USERS()                                              \
    do {                                                                           \
        if (!::korvane::test::canPlayOtherUsers()) {                               \
            GTEST_SKIP() << "playing another local user needs root, as CI has it"; \
        }                                                                          \
    } while (false)
