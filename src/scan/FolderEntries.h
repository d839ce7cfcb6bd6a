// Reading one folder's entries for a walk: getdents64 into the caller's buffer, the entry type
// taken from d_type (fstatat only where the filesystem does not give it), each entry sorted into
// a matching regular file, stat'ed, or a subfolder to enter.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/PatternMatcher.h"
#include "scan/WalkRules.h"

namespace korvane {

enum class EntriesEnd {
    Complete,  ///< the folder's end, or a folder that vanished or cannot be read
    AtLimit,   ///< the byte limit was reached; the descriptor keeps its place for the rest
    Stopped,   ///< a callback said stop
};

namespace detail {

/// readFolderEntries, with the check of excluded paths compiled in only when `kMayLeave`.
template <bool kMayLeave, typename OnFile, typename OnSubfolder>
EntriesEnd readEntries(int fd, std::vector<char>& buffer, std::size_t byteLimit,
                       const WalkRules& rules, PatternMatcher& matcher,
                       const FolderExclusions& here, bool withSubfolders, KeptCount& kept,
                       OnFile&& onFile, OnSubfolder&& onSubfolder) {
    std::size_t read = 0;
    for (;;) {
        const ssize_t filled = ::getdents64(fd, buffer.data(), buffer.size());
        if (filled <= 0) {
            return EntriesEnd::Complete;
        }
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            unsigned char type = entry->d_type;
            struct stat status;
            const struct stat* known = nullptr;
            if (type == DT_UNKNOWN) {
                if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
                known = &status;
            }
            if (type == DT_DIR) {
                if (withSubfolders && name[0] != '.') {
                    const std::size_t length = std::char_traits<char>::length(name);
                    if constexpr (kMayLeave) {
                        if (rules.leavesSubfolder(here, std::string_view(name, length), kept)) {
                            continue;
                        }
                    }
                    onSubfolder(name, length);
                }
            } else if (type == DT_REG) {
                const std::string_view nameView(name);
                const std::span<const std::uint32_t> matched = matcher.match(nameView);
                if (matched.empty()) {
                    continue;
                }
                if constexpr (kMayLeave) {
                    if (rules.leavesFile(here, nameView, kept)) {
                        continue;
                    }
                }
                const std::optional<MatchedFileFacts> facts =
                    rules.statMatchedFile(fd, name, entry->d_ino, known, kept);
                if (facts && !onFile(nameView, matched, *facts)) {
                    return EntriesEnd::Stopped;
                }
            }
        }
        read += static_cast<std::size_t>(filled);
        if (read >= byteLimit) {
            return EntriesEnd::AtLimit;
        }
    }
}

}  // namespace detail

/// Reads the entries of the folder open on `fd` until its end, a callback returning false, or
/// at least `byteLimit` bytes of entries. Calls onFile(std::string_view name,
/// std::span<const std::uint32_t> matchedPatterns, const MatchedFileFacts&) for each regular
/// file whose name matches, and, when `withSubfolders`, onSubfolder(const char* name,
/// std::size_t length) for each subfolder that is not hidden, both in listing order, leaving
/// out what the folder's exclusions `here` leave and adding what the keep rules left to `kept`.
/// Names are matched here and nowhere else in a walk.
template <typename OnFile, typename OnSubfolder>
EntriesEnd readFolderEntries(int fd, std::vector<char>& buffer, std::size_t byteLimit,
                             const WalkRules& rules, PatternMatcher& matcher,
                             const FolderExclusions& here, bool withSubfolders, KeptCount& kept,
                             OnFile&& onFile, OnSubfolder&& onSubfolder) {
    // Decided once per folder, so the entries of a folder without exclusions cost what they
    // did before there were any.
    if (here.empty()) {
        return detail::readEntries<false>(fd, buffer, byteLimit, rules, matcher, here,
                                          withSubfolders, kept, onFile, onSubfolder);
    }
    return detail::readEntries<true>(fd, buffer, byteLimit, rules, matcher, here, withSubfolders,
                                     kept, onFile, onSubfolder);
}

}  // namespace korvane
