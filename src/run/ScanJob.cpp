// The scan job: the drive loop, the special folders and the total. Each drive is walked once
// for all its ticked patterns; the first pattern's rows stream out as they are found and the
// others are held until the walk ends, so the rows come in the order of one walk per pattern.
#include "run/ScanJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include "model/RowStore.h"
#include "posix/ChangeTime.h"
#include "posix/PathText.h"
#include "run/RowBatches.h"
#include "scan/FileFinder.h"
#include "scan/StartingFolder.h"
#include "scan/WildcardPattern.h"
#include "settings/SettingsKeys.h"

namespace korvane {
namespace {

const char* statusTextOf(SpecialFolder folder) {
    switch (folder) {
        case SpecialFolder::Temp:
            return "Scanning: Temp";
        case SpecialFolder::InternetCache:
            return "Scanning: Cache";
        case SpecialFolder::Cookies:
            return "Scanning: Cookies";
    }
    return "Scanning: Temp";
}

/// The [Locations] key of each special folder, in the order of kSpecialFolders.
constexpr std::array<std::string_view, 3> kLocationKeys = {
    keys::kTempLocation.key.name, keys::kCacheLocation.key.name, keys::kCookiesLocation.key.name};

/// Reaches a walk's starting folder; a folder refused on the way (another user's link) is a
/// refusal, which fails a timed scan, and a warning the user hears of.
StartingFolder reachStart(const std::string& folder, const std::string& reachedWithoutLinks,
                          ScanOutcome& outcome) {
    const std::size_t known = outcome.refusals.size();
    StartingFolder start = reachStartingFolder(folder, reachedWithoutLinks, outcome.refusals);
    outcome.warnings.insert(outcome.warnings.end(), outcome.refusals.begin() + known,
                            outcome.refusals.end());
    return start;
}

/// Turns found files into rows, hands them to the sink in batches and keeps the total.
class RowCollector : public FinderVisitor {
public:
    RowCollector(ScanSink& sink, DeleteOption iconOption, const KeepRules& keep,
                 std::stop_token stop)
        : sink_(sink), iconOption_(iconOption), keep_(keep), stop_(std::move(stop)) {}

    /// One walk of a folder for the patterns, delivering every pattern's rows in turn after
    /// its status text ("Scanning: " and the pattern; `firstStatus` for the first). Returns
    /// false when a stop request ended it. `reachedWithoutLinks` as a SpecialFolderWalk has it.
    /// The keep list's paths are left, and files changed after options.keepChangedAfter (else
    /// after the minimum age's moment).
    bool walk(const std::string& folder, const std::vector<WildcardPattern>& patterns,
              const std::string& firstStatus, const FinderOptions& options = {},
              const std::string& reachedWithoutLinks = {}) {
        if (!firstStatus.empty()) {
            sink_.status(firstStatus);
        }
        held_ = RowStore(patterns.size() - 1);
        lastSerial_ = 0;
        FinderOptions walkOptions = options;
        walkOptions.readSizes = sink_.wantsSizes();
        keep_.applyTo(walkOptions);
        walkOptions.kept = &outcome_.kept;
        StartingFolder start = reachStart(folder, reachedWithoutLinks, outcome_);
        const bool complete = findFilesForPatterns(std::move(start.name), std::move(start.folder),
                                                   patterns, *this, walkOptions);
        flush();
        if (!complete) {
            held_ = RowStore();
            return false;
        }
        for (std::size_t index = 1; index < patterns.size(); ++index) {
            sink_.status("Scanning: " + patterns[index].text());
            if (stopRequested()) {
                held_ = RowStore();
                return false;
            }
            while (!held_.empty(index - 1)) {
                std::vector<FoundFile> batch = held_.takeFront(kRowBatch, index - 1);
                for (const FoundFile& row : batch) {
                    count(row);
                }
                sink_.rowsFound(std::move(batch));
            }
        }
        held_ = RowStore();
        return true;
    }

    /// Lists the files of exactly these names directly in the folder, without descending;
    /// each must be a regular file; the folder is reached as walk() reaches it; the keep rules
    /// apply as in walk(). Returns false when a stop request came.
    bool listExact(const std::string& folder, const std::vector<std::string>& names,
                   const std::string& reachedWithoutLinks = {}) {
        StartingFolder start = reachStart(folder, reachedWithoutLinks, outcome_);
        if (!start.folder.valid()) {
            return !stopRequested();
        }
        directory_ = std::make_shared<const std::string>(start.name);
        lastSerial_ = 0;
        for (const std::string& name : names) {
            struct stat status {};
            if (::fstatat(start.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode)) {
                continue;
            }
            if (keep_.keeps(start.name + name, status) != KeptBy::Nothing) {
                ++outcome_.kept.files;
                continue;
            }
            FoundFile row{directory_,
                          name,
                          static_cast<std::uint64_t>(status.st_size),
                          iconOption_,
                          static_cast<std::uint32_t>(start.name.size()),
                          static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino),
                          changeTimeOf(status)};
            count(row);
            batch_.push_back(std::move(row));
        }
        flush();
        return !stopRequested();
    }

    bool fileFound(std::size_t patternIndex, const std::string& directory,
                   const SearchRecord& record) override {
        if (record.folderSerial != lastSerial_ || !directory_) {
            directory_ = std::make_shared<const std::string>(directory);
            lastSerial_ = record.folderSerial;
        }
        const auto rootLength = static_cast<std::uint32_t>(record.rootLength);
        if (patternIndex == 0) {
            FoundFile row{directory_,   std::string(record.name),
                          record.size,  iconOption_,
                          rootLength,   record.device,
                          record.inode, record.changeTime};
            count(row);
            batch_.push_back(std::move(row));
            if (batch_.size() >= kRowBatch) {
                flush();
            }
        } else {
            held_.add(patternIndex - 1, directory_, record.name, record.size, iconOption_,
                      rootLength, record.device, record.inode, record.changeTime);
        }
        return !stopRequested();
    }

    bool enteringFolder(const std::string&) override {
        if (!batch_.empty() && Clock::now() - lastFlush_ >= kBatchInterval) {
            flush();
        }
        return !stopRequested();
    }

    bool stopRequested() const { return stop_.stop_requested(); }
    void status(const std::string& text) { sink_.status(text); }
    const ScanOutcome& outcome() const { return outcome_; }
    void warn(std::string sentence) { outcome_.warnings.push_back(std::move(sentence)); }
    void warnOfMissingLocation(std::string sentence) {
        outcome_.missingLocations.push_back(sentence);
        warn(std::move(sentence));
    }

private:
    using Clock = std::chrono::steady_clock;

    void count(const FoundFile& row) {
        if (row.sizeBytes != kSizeUnread) {
            outcome_.totalKilobytes += row.kilobytes();
        }
    }

    void flush() {
        lastFlush_ = Clock::now();
        if (!batch_.empty()) {
            sink_.rowsFound(std::move(batch_));
            batch_ = {};
        }
    }

    ScanSink& sink_;
    const DeleteOption iconOption_;
    const KeepRules& keep_;
    const std::stop_token stop_;
    ScanOutcome outcome_;
    std::vector<FoundFile> batch_;
    // The rows of the later patterns until the walk ends, kept compactly, a lane each.
    RowStore held_;
    std::shared_ptr<const std::string> directory_;
    std::uint64_t lastSerial_ = 0;
    Clock::time_point lastFlush_ = Clock::now();
};

/// An empty pattern would take every file of a drive: a ticked row left empty by mistake is
/// passed over, and the user told, rather than widened to everything.
void warnOfEmptyPatterns(std::size_t count, RowCollector& collector) {
    if (count == 1) {
        collector.warn("An empty pattern was skipped: it would take every file.");
    } else if (count > 1) {
        collector.warn(std::to_string(count) +
                       " empty patterns were skipped: they would take every file.");
    }
}

/// The selection rule of drive items and special-folder boxes.
class Selection {
public:
    Selection(const ScanChoices& choices, const Volumes& volumes)
        : choices_(choices), volumes_(volumes) {}

    bool selects(bool ticked, int driveNumber) const {
        if (!ticked) {
            return false;
        }
        if (!choices_.spaceLimitMegabytes) {
            return true;
        }
        const std::optional<std::uint64_t> freeBytes = volumes_.freeBytes(driveNumber);
        const auto freeKilobytes = static_cast<std::int64_t>(freeBytes ? *freeBytes / 1024 : 0);
        return freeKilobytes <= *choices_.spaceLimitMegabytes * 1024;
    }

private:
    const ScanChoices& choices_;
    const Volumes& volumes_;
};

/// The ticked patterns, compiled; an empty one is passed over with a warning.
std::vector<WildcardPattern> tickedPatterns(const ScanChoices& choices, RowCollector& collector) {
    std::vector<WildcardPattern> patterns;
    std::size_t emptyPatterns = 0;
    for (const PatternChoice& choice : choices.patterns) {
        if (choice.ticked) {
            if (choice.pattern.empty()) {
                ++emptyPatterns;
            } else {
                patterns.emplace_back(choice.pattern);
            }
        }
    }
    warnOfEmptyPatterns(emptyPatterns, collector);
    return patterns;
}

/// Walks each selected drive once for all the patterns; false when a stop request ended it.
bool walkDrives(const ScanChoices& choices, const std::vector<WildcardPattern>& patterns,
                const Selection& selection, const Volumes& volumes, RowCollector& collector) {
    for (const DriveChoice& drive : choices.drives) {
        if (collector.stopRequested()) {
            return false;
        }
        const int driveNumber = DriveNumberFromLetter(std::string_view(drive.caption).substr(0, 1));
        if (patterns.empty() || !selection.selects(drive.ticked, driveNumber)) {
            continue;
        }
        const std::string root = volumes.driveRoot(driveNumber);
        if (root.empty()) {
            continue;
        }
        if (!collector.walk(root, patterns, "Scanning: " + patterns.front().text())) {
            return false;
        }
    }
    return true;
}

/// How a special folder's walks go: the temporary folder is shared by every user and service,
/// so only the user's own files are listed there and other users' folders are never entered,
/// and a file changed within the last hour is left.
FinderOptions specialFolderOptions(SpecialFolder folder,
                                   const std::vector<SpecialFolderWalk>& builtInWalks,
                                   const KeepRules& keep) {
    FinderOptions options;
    if (folder == SpecialFolder::Temp) {
        options.owner = static_cast<std::uint32_t>(::geteuid());
        options.keepChangedAfter = keep.tempChangedAfter();
        // What the system keeps is left wherever [Locations] points: its paths are absolute.
        for (const SpecialFolderWalk& builtIn : builtInWalks) {
            options.excluded.insert(options.excluded.end(), builtIn.excluded.begin(),
                                    builtIn.excluded.end());
        }
    }
    return options;
}

/// A folder a [Locations] value names that is not there, or is no folder, gives the walk
/// nothing to list: the user hears of it, since a mistyped or unmounted folder would otherwise
/// pass for an empty one.
void checkLocation(std::string_view key, const std::string& folder, RowCollector& collector) {
    const std::string shown = withoutTrailingSlashes(folder);
    struct stat status {};
    if (::stat(shown.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            collector.warnOfMissingLocation("The " + std::string(key) + " folder " + shown +
                                            " set in [Locations] is not a folder.");
        }
    } else if (errno == ENOENT || errno == ENOTDIR) {
        collector.warnOfMissingLocation("The " + std::string(key) + " folder " + shown +
                                        " set in [Locations] does not exist.");
    }
}

/// Walks each selected special folder where its [Locations] value sends it; false when a stop
/// request ended it.
bool walkSpecialFolders(const ScanChoices& choices, const Selection& selection,
                        const Volumes& volumes, const Folders& folders, const KeepRules& keep,
                        RowCollector& collector) {
    const int configDrive = volumes.driveNumberOf(folders.configDirectory());
    const std::vector<WildcardPattern> everything{WildcardPattern("*.*")};
    for (std::size_t index = 0; index < kSpecialFolders.size(); ++index) {
        if (collector.stopRequested()) {
            return false;
        }
        if (!selection.selects(choices.specialFolders[index], configDrive)) {
            continue;
        }
        const SpecialFolder folder = kSpecialFolders[index];
        const std::string& location = choices.locations[index];
        // The built-in walks are found once: finding them reads the browsers' profiles and the
        // system's temporary-files configuration.
        const bool builtInNeeded = location == kDefaultLocation || folder == SpecialFolder::Temp;
        const std::vector<SpecialFolderWalk> builtIn =
            builtInNeeded ? folders.builtInWalks(folder) : std::vector<SpecialFolderWalk>{};
        const FinderOptions options = specialFolderOptions(folder, builtIn, keep);
        collector.status(statusTextOf(folder));
        const std::vector<SpecialFolderWalk> walks =
            location == kDefaultLocation ? builtIn : specialFolderWalks(folder, location, folders);
        if (location != kDefaultLocation) {
            for (const SpecialFolderWalk& walk : walks) {
                checkLocation(kLocationKeys[index], walk.folder, collector);
            }
        }
        for (const SpecialFolderWalk& walk : walks) {
            const bool goOn =
                !collector.stopRequested() &&
                (walk.exactNames.empty()
                     ? collector.walk(walk.folder, everything, {}, options,
                                      walk.reachedWithoutLinks)
                     : collector.listExact(walk.folder, walk.exactNames, walk.reachedWithoutLinks));
            if (!goOn) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

ScanOutcome ScanFolders(const std::vector<std::string>& folders,
                        const std::vector<std::string>& patterns, DeleteOption iconOption,
                        const KeepChoices& keep, ScanSink& sink, std::stop_token stop) {
    const KeepRules keepRules(keep);
    RowCollector collector(sink, iconOption, keepRules, std::move(stop));
    std::vector<WildcardPattern> compiled;
    for (const std::string& pattern : patterns) {
        if (!pattern.empty()) {
            compiled.emplace_back(pattern);
        }
    }
    warnOfEmptyPatterns(patterns.size() - compiled.size(), collector);
    bool goOn = true;
    for (std::size_t index = 0; goOn && !compiled.empty() && index < folders.size(); ++index) {
        goOn = !collector.stopRequested() &&
               collector.walk(folders[index], compiled, "Scanning: " + compiled.front().text());
    }
    sink.status(totalFilesText(collector.outcome().totalKilobytes));
    ScanOutcome outcome = collector.outcome();
    outcome.complete = goOn;
    return outcome;
}

int DriveNumberFromLetter(std::string_view text) {
    if (text.size() == 1) {
        const char letter = text.front();
        if (letter >= 'a' && letter <= 'z') {
            return letter - 'a' + 1;
        }
        if (letter >= 'A' && letter <= 'Z') {
            return letter - 'A' + 1;
        }
    }
    return 3;
}

std::string totalFilesText(std::uint64_t kilobytes) {
    return "Total Files: " + std::to_string(kilobytes) + "k";
}

std::vector<SpecialFolderWalk> specialFolderWalks(SpecialFolder folder, const std::string& location,
                                                  const Folders& folders) {
    if (location == kDefaultLocation) {
        return folders.builtInWalks(folder);
    }
    if (location.empty()) {
        return {};
    }
    std::string directory =
        location.front() == '/' ? location : folders.currentDirectory() + location;
    if (directory.back() != '/') {
        directory.push_back('/');
    }
    return {{directory, {}, {}}};
}

ScanOutcome RunScan(const ScanChoices& choices, const Volumes& volumes, const Folders& folders,
                    ScanSink& sink, std::stop_token stop) {
    const KeepRules keepRules(choices.keep);
    RowCollector collector(sink, choices.iconOption, keepRules, std::move(stop));
    const Selection selection(choices, volumes);
    const bool complete =
        walkDrives(choices, tickedPatterns(choices, collector), selection, volumes, collector) &&
        walkSpecialFolders(choices, selection, volumes, folders, keepRules, collector);
    sink.status(totalFilesText(collector.outcome().totalKilobytes));
    ScanOutcome outcome = collector.outcome();
    outcome.complete = complete;
    return outcome;
}

}  // namespace korvane
