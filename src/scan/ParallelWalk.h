// The finder's walk with readers: threads that open and read the folders the walk will enter
// next, while the walk itself, on the calling thread, hands the visitor exactly the calls of the
// single-thread walk in the same order. Folders are opened relative to their parent's
// descriptor as there, with the same rules.
//
// What is read ahead is bounded whatever the tree: at most kReadAheadFolders folders below the
// walk's path hold a node, each with what less than twice kReadAheadBytes of its entries give
// (the walk reads the rest of a larger folder itself) and at most one descriptor; each reader
// has one buffer of kReadAheadBytes. That is at most 4 MB and 128 descriptors besides the walk's
// own path, which holds what the single-thread walk holds.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "posix/UniqueFd.h"
#include "scan/FileFinder.h"
#include "scan/PatternMatcher.h"
#include "scan/ReadAheadTree.h"
#include "scan/ReaderCount.h"
#include "scan/WalkRules.h"

namespace korvane {

inline constexpr std::size_t kReadAheadFolders = 128;
inline constexpr std::size_t kReadAheadBytes = 16 * 1024;

class ParallelWalk {
public:
    /// Until the plan's readers start, the walk reads every folder itself.
    ParallelWalk(const WalkRules& rules, FinderVisitor& visitor, const ReaderPlan& readers)
        : rules_(rules),
          visitor_(visitor),
          matcher_(rules.patterns()),
          readersDue_(std::chrono::steady_clock::now() + readers.startAfter),
          initialReaders_(readers.initial),
          readersWanted_(readers.initial),
          mostReaders_(readers.most) {}
    /// Stops the readers and waits for them; every descriptor of the walk is closed.
    ~ParallelWalk();
    ParallelWalk(const ParallelWalk&) = delete;
    ParallelWalk& operator=(const ParallelWalk&) = delete;

    /// Walks the starting folder open on `folder`, whose path text is `path` (ending in '/'),
    /// with the exclusions open there. False when the visitor stopped the walk; an exception
    /// in a reader is thrown here.
    bool walk(std::string& path, UniqueFd folder, ino_t inode, FolderExclusions atStart);
    /// What the keep rules left out of the folders the walk reported.
    const KeptCount& kept() const { return kept_; }

private:
    using Lock = std::unique_lock<std::mutex>;

    bool walkFolder(AheadFolder& folder, std::string& path, bool readItYourself);
    /// Opens a folder that no reader took; false when it is not to be entered.
    bool openYourself(AheadFolder& folder);
    /// Waits until a reader is done with `folder`, reading other folders ahead meanwhile.
    void awaitReader(const AheadFolder& folder, Lock& lock);
    /// While the walk waits for a reader and the reads are quick, it reads the nearest folder no
    /// one has taken instead of sleeping: a switch between threads costs about what a cached
    /// folder's read does. False when there was none to read.
    bool readAheadWhileWaiting(Lock& lock);
    /// Opens the subfolder `folder` from its parent with the walk's rules and sets its
    /// exclusions; false when it is not to be entered.
    bool openSubfolder(AheadFolder& folder);
    bool reportListedFiles(AheadFolder& folder, const std::string& path, std::uint64_t serial);
    /// Reads the rest of `folder` on the walk's thread, handing its files to the visitor as
    /// they come. False when the visitor stopped.
    bool readRest(AheadFolder& folder, const std::string& path, std::uint64_t serial);

    /// Starts readers up to readersWanted_.
    void startReaders();
    /// Counts a reader's read towards the decision to add readers.
    void countRead(std::chrono::steady_clock::duration took);
    void readerLoop();
    struct ReadOutcome {
        AheadFolder::State state;
        bool complete;
    };
    /// Records a read of `folder` done and wakes whoever waits for it.
    void finishRead(AheadFolder& folder, const ReadOutcome& outcome,
                    std::chrono::steady_clock::duration took);
    /// A reader's work on one folder: opens and reads it, up to the read-ahead bound.
    ReadOutcome readAhead(AheadFolder& folder, std::vector<char>& buffer, PatternMatcher& matcher);
    /// Wakes the idle readers that have a folder to take.
    void wakeReaders();
    void wakeAllReaders();
    void rethrowReaderFailure();

    const WalkRules& rules_;
    FinderVisitor& visitor_;
    /// The walk's own matcher; each reader has one of its own.
    PatternMatcher matcher_;
    const std::chrono::steady_clock::time_point readersDue_;
    bool readersStarted_ = false;
    std::uint64_t folderSerial_ = 0;
    /// Only the walk's thread touches it.
    KeptCount kept_;
    /// The buffer of the folders the walk reads itself.
    std::vector<char> entries_ = std::vector<char>(64 * 1024);
    /// The walk's buffer for reading ahead, as large as a reader's so the bound holds.
    std::vector<char> aheadEntries_;

    std::mutex mutex_;
    std::condition_variable namesWake_;
    std::condition_variable roomWake_;
    std::condition_variable walkWake_;
    std::atomic<bool> stopping_ = false;
    std::exception_ptr readerFailure_;
    const AheadFolder* awaited_ = nullptr;
    /// Readers waiting for folders to read and for room ahead of the walk, not yet woken.
    unsigned waitingForNames_ = 0;
    unsigned waitingForRoom_ = 0;
    const unsigned initialReaders_;
    /// How many readers the walk should have; more when reads wait on the disk.
    unsigned readersWanted_;
    unsigned mostReaders_;
    unsigned readsCounted_ = 0;
    unsigned slowReads_ = 0;
    std::optional<ReadAheadTree> tree_;
    std::vector<std::thread> readers_;
};

}  // namespace korvane
