// The finder's entry points: the starting folder is opened here (or handed over open by a
// caller that reaches it its own way) and walked by the read-ahead walk, or by the
// single-thread walk where readers would not pay.
#include "scan/FileFinder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "posix/Locations.h"
#include "posix/PathText.h"
#include "posix/UniqueFd.h"
#include "scan/ParallelWalk.h"
#include "scan/PatternSet.h"
#include "scan/ReaderCount.h"
#include "scan/SequentialWalk.h"
#include "scan/WalkRules.h"

namespace korvane {
namespace {

/// FindFiles' adapter from a visitor to its callback and user data.
class CallbackVisitor : public FinderVisitor {
public:
    CallbackVisitor(FoundFileCallback callback, void* userData)
        : callback_(callback), userData_(userData) {}

    bool fileFound(std::size_t, const std::string& directory, const SearchRecord& record) override {
        return callback_(userData_, directory, record);
    }

private:
    FoundFileCallback callback_;
    void* userData_;
};

}  // namespace

bool findFilesForPatterns(std::string directory, const std::vector<WildcardPattern>& patterns,
                          FinderVisitor& visitor, const FinderOptions& options) {
    if (directory.empty()) {
        directory = currentDirectory();
        if (directory.empty()) {
            directory = ".";
        }
    }
    if (directory.back() != '/') {
        directory.push_back('/');
    }
    // Without its final slashes the path's last component is not followed when it is a link.
    const std::string openPath = withoutTrailingSlashes(directory);
    UniqueFd folder(::open(openPath.c_str(), kOpenFolderFlags));
    return findFilesForPatterns(std::move(directory), std::move(folder), patterns, visitor,
                                options);
}

bool findFilesForPatterns(std::string directory, UniqueFd fd,
                          const std::vector<WildcardPattern>& patterns, FinderVisitor& visitor,
                          const FinderOptions& options) {
    if (directory.empty() || directory.back() != '/') {
        directory.push_back('/');
    }
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        return true;
    }
    const PatternSet compiled(patterns);
    // Only the status tells the owner, and some filesystems list other inodes than it gives.
    const bool identityFromListing = !options.readSizes && !options.owner &&
                                     !options.keepChangedAfter && listingGivesInodes(fd.get());
    const WalkRules rules(compiled, status.st_dev, directory.size(), options, identityFromListing);
    FolderExclusions atStart;
    KeptCount keptAtStart;
    if (rules.leavesPaths() && !rules.exclusionsOfStart(directory, atStart, keptAtStart)) {
        if (options.kept != nullptr) {
            *options.kept += keptAtStart;
        }
        return true;
    }
    const auto walkWith = [&](auto& walk) {
        const bool complete =
            walk.walk(directory, std::move(fd), status.st_ino, std::move(atStart));
        if (options.kept != nullptr) {
            *options.kept += walk.kept();
        }
        return complete;
    };
    const ReaderPlan readers = readerPlan(options.readers);
    if (readers.most == 0) {
        SequentialWalk walk(rules, visitor);
        return walkWith(walk);
    }
    ParallelWalk walk(rules, visitor, readers);
    return walkWith(walk);
}

void FindFiles(std::string directory, std::string pattern, FoundFileCallback callback,
               void* userData) {
    if (pattern.empty()) {
        pattern = "*.*";
    }
    const std::vector<WildcardPattern> patterns{WildcardPattern(pattern)};
    CallbackVisitor visitor(callback, userData);
    findFilesForPatterns(std::move(directory), patterns, visitor);
}

}  // namespace korvane
