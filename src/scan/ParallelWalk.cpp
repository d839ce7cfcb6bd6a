// The read-ahead walk. The walk's thread goes through the tree in the single-thread walk's
// order; a folder a reader has read is handed over whole, one that no reader took is read by
// the walk itself, and one larger than the read-ahead bound is finished by the walk.
#include "scan/ParallelWalk.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "scan/FolderEntries.h"

namespace korvane {
namespace {

/// A read of one folder that took this long has waited for the disk: a cached folder takes
/// tens of microseconds.
constexpr auto kSlowRead = std::chrono::microseconds(250);
/// Each time this many reads are done, the walk adds kReadersAdded readers when at least
/// kSlowReadsToAdd of them were slow.
constexpr unsigned kReadsCounted = 64;
// Counted over a window of kReadsCounted reads: with 8 of 64 slow, at least one read in eight
// waited on the disk.
constexpr unsigned kSlowReadsToAdd = 8;
constexpr unsigned kReadersAdded = 2;

}  // namespace

// stopping_ is set under the mutex so a reader between its check of stopping_ and its wait cannot
// miss the wake that follows.
ParallelWalk::~ParallelWalk() {
    {
        const Lock lock(mutex_);
        stopping_ = true;
    }
    wakeAllReaders();
    // Each reader is joined before the members it uses (tree_, mutex_, the condition variables)
    // are destroyed; destroying a joinable std::thread would call std::terminate.
    for (std::thread& reader : readers_) {
        reader.join();
    }
}

// The root arrives already open, so walkFolder is told to read it itself and skips openYourself
// because the root has no parent.
bool ParallelWalk::walk(std::string& path, UniqueFd folder, ino_t inode, FolderExclusions atStart) {
    auto root = std::make_unique<AheadFolder>();
    root->fd = std::move(folder);
    root->inode = inode;
    root->exclusions = std::move(atStart);
    tree_.emplace(std::move(root), kReadAheadFolders);
    return walkFolder(tree_->root(), path, true);
}

bool ParallelWalk::openSubfolder(AheadFolder& folder) {
    std::optional<OpenedFolder> opened =
        rules_.openSubfolder(folder.parent->fd.get(), folder.name());
    // A subfolder that leads back to this folder or one above it would make the walk loop, so it
    // is not entered.
    if (!opened || folder.parent->isSelfOrAbove(opened->inode)) {
        return false;
    }
    folder.fd = std::move(opened->fd);
    folder.inode = opened->inode;
    // The parent's exclusions stay as they are while any subfolder of it is read.
    if (rules_.leavesPaths()) {
        rules_.exclusionsOfSubfolder(folder.parent->exclusions, folder.name(), folder.exclusions);
    }
    return true;
}

bool ParallelWalk::openYourself(AheadFolder& folder) {
    const bool opened = openSubfolder(folder);
    if (!opened) {
        const Lock lock(mutex_);
        // The tree's states are read by readers under mutex_, so a skipped folder is recorded
        // under it too.
        tree_->finishReading(folder, AheadFolder::State::Skipped, false);
    }
    return opened;
}

void ParallelWalk::awaitReader(const AheadFolder& folder, Lock& lock) {
    // The state is checked again after every wake, because walkWake_ is also notified when a
    // reader fails and a wait may end spuriously.
    while (folder.state == AheadFolder::State::Reading && !readerFailure_) {
        if (readAheadWhileWaiting(lock)) {
            continue;
        }
        // awaited_ names the folder waited for, so finishRead notifies walkWake_ only when that
        // folder is done.
        awaited_ = &folder;
        walkWake_.wait(lock);
        awaited_ = nullptr;
    }
    rethrowReaderFailure();
}

bool ParallelWalk::readAheadWhileWaiting(Lock& lock) {
    // readersWanted_ rises above initialReaders_ only after countRead saw a window of slow reads.
    if (readersWanted_ > initialReaders_) {
        return false;  // reads wait on the disk: one could hold the walk up long after its turn
    }
    AheadFolder* other = tree_->claimNext();
    if (other == nullptr) {
        return false;
    }
    lock.unlock();
    // Allocated the first time the walk reads ahead; at kReadAheadBytes, the walk's read ahead is
    // bounded as a reader's is.
    aheadEntries_.resize(kReadAheadBytes);
    const auto started = std::chrono::steady_clock::now();
    // The lock is released during the read; the claimed folder is no longer offered by claimNext,
    // so no reader takes it meanwhile.
    const ReadOutcome outcome = readAhead(*other, aheadEntries_, matcher_);
    const auto took = std::chrono::steady_clock::now() - started;
    lock.lock();
    finishRead(*other, outcome, took);
    return true;
}

void ParallelWalk::finishRead(AheadFolder& folder, const ReadOutcome& outcome,
                              std::chrono::steady_clock::duration took) {
    countRead(took);
    tree_->finishReading(folder, outcome.state, outcome.complete);
    if (awaited_ == &folder) {
        walkWake_.notify_one();
    }
    wakeReaders();
}

void ParallelWalk::rethrowReaderFailure() {
    if (readerFailure_) {
        std::rethrow_exception(readerFailure_);
    }
}

bool ParallelWalk::reportListedFiles(AheadFolder& folder, const std::string& path,
                                     std::uint64_t serial) {
    FolderListing& listing = folder.listing;
    // Counts a reader gathered join kept_ only when the walk reports the folder, in walk order.
    kept_ += listing.kept;
    for (const ListedFile& file : listing.files) {
        const std::string_view name(listing.fileNames.data() + file.nameOffset, file.nameLength);
        const std::span<const std::uint32_t> matched(
            listing.matchedPatterns.data() + file.matchedOffset, file.matchedCount);
        if (!rules_.report(visitor_, path, name, matched, file.facts, serial)) {
            return false;
        }
    }
    // Reported files are dropped; subfolder names stay, for entering the subfolders.
    listing.clearFiles();
    return true;
}

bool ParallelWalk::readRest(AheadFolder& folder, const std::string& path, std::uint64_t serial) {
    FolderListing& listing = folder.listing;
    std::size_t subfolderCount = 0;
    // With no byte limit this reads until the folder's end or a stop, continuing from where the
    // reader's descriptor stopped; files go straight to the visitor.
    const EntriesEnd end = readFolderEntries(
        folder.fd.get(), entries_, std::numeric_limits<std::size_t>::max(), rules_, matcher_,
        folder.exclusions, folder.depth < kMaxFolderDepth, kept_,
        [&](std::string_view name, std::span<const std::uint32_t> matched,
            const MatchedFileFacts& facts) {
            return rules_.report(visitor_, path, name, matched, facts, serial);
        },
        [&](const char* name, std::size_t length) {
            // length + 1 stores the terminating NUL as well, so names lie one after another in
            // subfolderNames.
            listing.subfolderNames.append(name, length + 1);
            ++subfolderCount;
        });
    if (end == EntriesEnd::Stopped) {
        return false;
    }
    const Lock lock(mutex_);
    // Readers read the tree and its listings under mutex_, so the count is added under it.
    listing.subfolderCount += subfolderCount;
    tree_->finishReading(folder, AheadFolder::State::Read, true);
    return true;
}

bool ParallelWalk::walkFolder(AheadFolder& folder, std::string& path, bool readItYourself) {
    if (readItYourself) {
        if (folder.parent != nullptr && !openYourself(folder)) {
            return true;
        }
    } else {
        Lock lock(mutex_);
        awaitReader(folder, lock);
        if (folder.state == AheadFolder::State::Skipped) {
            return true;
        }
    }
    // Every entered folder gets a distinct serial, passed with each report of its files.
    const std::uint64_t serial = ++folderSerial_;
    // Entering, then the files read ahead, then the rest: the same calls in the same order as a
    // single-thread read of the folder.
    if (!visitor_.enteringFolder(path) || !reportListedFiles(folder, path, serial) ||
        (!folder.complete && !readRest(folder, path, serial))) {
        return false;
    }
    // Readers start only once a folder has subfolders and the plan's delay has passed; a walk that
    // ends before then never starts a thread.
    if (!readersStarted_ && folder.listing.subfolderCount > 0 &&
        std::chrono::steady_clock::now() >= readersDue_) {
        startReaders();
    }

    const std::size_t length = path.size();
    bool leaving = false;  // the walk is in the subfolder it has just walked
    for (;;) {
        bool readChildYourself = false;
        AheadFolder* child = nullptr;
        bool addReaders = false;
        {
            const Lock lock(mutex_);
            rethrowReaderFailure();
            if (leaving) {
                // The subfolder just walked is released, which frees room for readers ahead of the
                // walk.
                tree_->leaveCurrent();
            }
            child = tree_->enterNextSubfolder(readChildYourself);
            wakeReaders();
            // Decided under the lock but acted on after it, since startReaders locks mutex_ itself
            // and std::mutex is not recursive.
            addReaders = readersStarted_ && readersWanted_ > readers_.size();
        }
        if (addReaders) {
            startReaders();
        }
        if (child == nullptr) {
            return true;
        }
        path.append(child->name());
        path.push_back('/');
        if (!walkFolder(*child, path, readChildYourself)) {
            return false;
        }
        // The path goes back to this folder's text before the next subfolder is appended.
        path.resize(length);
        leaving = true;
    }
}

void ParallelWalk::startReaders() {
    readersStarted_ = true;
    unsigned wanted = 0;
    {
        const Lock lock(mutex_);
        wanted = readersWanted_;
    }
    bool failed = false;
    try {
        while (readers_.size() < wanted) {
            // Each new thread runs readerLoop, which begins by locking mutex_.
            readers_.emplace_back(&ParallelWalk::readerLoop, this);
        }
    } catch (const std::system_error&) {
        failed = true;  // the walk reads what no reader takes
    }
    const Lock lock(mutex_);
    if (failed) {
        // After a failed start, both counts are capped at the threads that exist, so later calls
        // add none and countRead cannot raise the count beyond them.
        mostReaders_ = readersWanted_ = static_cast<unsigned>(readers_.size());
    }
    wakeReaders();
}

void ParallelWalk::countRead(std::chrono::steady_clock::duration took) {
    slowReads_ += took >= kSlowRead ? 1 : 0;
    if (++readsCounted_ < kReadsCounted) {
        return;
    }
    if (slowReads_ >= kSlowReadsToAdd) {
        // For example, 9 slow reads in a window raise 4 wanted readers to 6, never past
        // mostReaders_.
        readersWanted_ = std::min(mostReaders_, readersWanted_ + kReadersAdded);
    }
    readsCounted_ = 0;
    slowReads_ = 0;
}

void ParallelWalk::wakeReaders() {
    // One names waiter is woken per call, and only when the tree reports unmade folders and room;
    // the counter drops with each wake, so it counts waiters not yet woken.
    if (waitingForNames_ > 0 && tree_->unmade() > 0 && tree_->hasRoom()) {
        --waitingForNames_;
        namesWake_.notify_one();
    }
    if (waitingForRoom_ > 0 && tree_->roomIsAmple()) {
        waitingForRoom_ = 0;
        roomWake_.notify_all();
    }
}

void ParallelWalk::wakeAllReaders() {
    namesWake_.notify_all();
    roomWake_.notify_all();
}

void ParallelWalk::readerLoop() {
    // Buffer and matcher are made inside the try, so a failure there also reaches the walk as
    // readerFailure_.
    std::vector<char> buffer;
    std::optional<PatternMatcher> matcher;
    Lock lock(mutex_);
    try {
        buffer.resize(kReadAheadBytes);
        matcher.emplace(rules_.patterns());
        while (!stopping_) {
            AheadFolder* folder = tree_->claimNext();
            if (folder == nullptr) {
                // The reader is counted before waiting, so wakeReaders knows someone waits on that
                // condition.
                if (tree_->idleReason() == ReadAheadTree::Idle::AtLimit) {
                    ++waitingForRoom_;
                    roomWake_.wait(lock);
                } else {
                    ++waitingForNames_;
                    namesWake_.wait(lock);
                }
                continue;
            }
            // After claiming, another idle reader may be woken for the next folder.
            wakeReaders();
            lock.unlock();
            const auto started = std::chrono::steady_clock::now();
            const ReadOutcome outcome = readAhead(*folder, buffer, *matcher);
            const auto took = std::chrono::steady_clock::now() - started;
            lock.lock();
            finishRead(*folder, outcome, took);
        }
    } catch (...) {
        // An exception thrown by readAhead arrives with the lock released.
        if (!lock.owns_lock()) {
            lock.lock();
        }
        // Only the first failure is kept; the walk rethrows it.
        if (!readerFailure_) {
            readerFailure_ = std::current_exception();
        }
        // Other readers stop, and the walk is woken so awaitReader sees the failure.
        stopping_ = true;
        wakeAllReaders();
        walkWake_.notify_one();
    }
}

ParallelWalk::ReadOutcome ParallelWalk::readAhead(AheadFolder& folder, std::vector<char>& buffer,
                                                  PatternMatcher& matcher) {
    if (!openSubfolder(folder)) {
        // A skipped folder is one walkFolder returns from without entering.
        return {AheadFolder::State::Skipped, false};
    }
    FolderListing& listing = folder.listing;
    const EntriesEnd end = readFolderEntries(
        folder.fd.get(), buffer, kReadAheadBytes, rules_, matcher, folder.exclusions,
        folder.depth < kMaxFolderDepth, listing.kept,
        [&](std::string_view name, std::span<const std::uint32_t> matched,
            const MatchedFileFacts& facts) {
            listing.files.push_back({listing.fileNames.size(), name.size(),
                                     listing.matchedPatterns.size(), matched.size(), facts});
            listing.fileNames.append(name);
            listing.fileNames.push_back('\0');
            listing.matchedPatterns.insert(listing.matchedPatterns.end(), matched.begin(),
                                           matched.end());
            // A relaxed load suffices: it only cuts a read short while the walk is being
            // destroyed, and the read then ends as Stopped.
            return !stopping_.load(std::memory_order_relaxed);
        },
        [&](const char* name, std::size_t length) {
            listing.subfolderNames.append(name, length + 1);
            ++listing.subfolderCount;
        });
    // AtLimit or Stopped leaves the folder incomplete; the walk then reads the rest on this
    // descriptor with readRest.
    const bool complete = end == EntriesEnd::Complete;
    if (complete && listing.subfolderCount == 0) {
        // A complete folder without subfolders needs its descriptor for nothing more, so it is
        // closed early and the read-ahead descriptors stay within the bound.
        folder.fd.reset();  // no subfolder will be opened from it
    }
    return {AheadFolder::State::Read, complete};
}

}  // namespace korvane
