/*
 * Forks and makes the child the given user: it drops supplementary groups, sets the gid, and then
 * the uid, which must come last because it gives up the right to change them. The child exits with
 * the low 8 bits of body's result, and 255 marks failure.
 */
#include "support/OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace korvane::test {

bool canPlayOtherUsers() {
    return ::geteuid() == 0;
}

int runAsUser(uid_t uid, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
            ::_exit(255);
        }
        int result = 255;
        try {
            result = body();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(result & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    // 255 is reserved for failure, so a body returning 255 (or 511, which exits as 255) is also
    // reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace korvane::test
