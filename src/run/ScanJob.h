// The scan job: fills the found-files list from the user's choices by walking each ticked
// drive once for all ticked patterns and then the ticked special folders. It works on a
// snapshot of the choices (ScanChoices.h builds them from the options), so a window can run it
// on a worker thread and show the rows as the sink receives them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "model/FoundFile.h"
#include "platform/Folders.h"
#include "platform/Volumes.h"
#include "run/KeepRules.h"
#include "scan/FileFinder.h"

namespace korvane {

/// One row of the drive list: its caption begins with the drive letter.
struct DriveChoice {
    std::string caption;
    bool ticked = false;
};

/// One row of the pattern list.
struct PatternChoice {
    std::string pattern;
    bool ticked = false;
};

/// The special folders in the order a run searches them.
inline constexpr std::array<SpecialFolder, 3> kSpecialFolders = {
    SpecialFolder::Temp, SpecialFolder::InternetCache, SpecialFolder::Cookies};

/// The value of a [Locations] key that stands for the built-in folder.
inline constexpr std::string_view kDefaultLocation = "Default";

/// Everything a run reads from the options, taken at its start.
struct ScanChoices {
    std::vector<DriveChoice> drives;
    std::vector<PatternChoice> patterns;
    /// The special-folder boxes (Temp, Cache, Cookies), in the order of kSpecialFolders.
    std::array<bool, 3> specialFolders = {true, true, true};
    /// The [Locations] values (Temp, "Temporary Internet", Cookies) as read with "Default".
    std::array<std::string, 3> locations = {"Default", "Default", "Default"};
    /// The free-space condition: a drive with more free space than this many megabytes is
    /// passed over (the special folders by the drive of the configuration folder). None when
    /// every ticked drive is searched: a manual run, or the condition off.
    std::optional<std::int64_t> spaceLimitMegabytes;
    /// The disposal option whose icon the rows show (a clean takes the option of its own time).
    DeleteOption iconOption = kDesignDeleteOption;
    KeepChoices keep;
};

/// Receives what a run shows while it goes, on the thread that runs it.
class ScanSink {
public:
    virtual ~ScanSink() = default;

    /// The activity text of status panel 2 ("Scanning: *.tmp", "Total Files: 12k"...).
    virtual void status(const std::string& text) = 0;
    /// Rows to append to the found-files list, in list order; the sink may keep them.
    virtual void rowsFound(std::vector<FoundFile>&& rows) = 0;
    /// False for a sink that only disposes of the rows: the walk then leaves their sizes
    /// unread (kSizeUnread) for the clean's identity check to read, one stat per file fewer,
    /// and the total counts none of them.
    virtual bool wantsSizes() const { return true; }
};

struct ScanOutcome {
    /// The sum of the rows' kilobytes, each rounded as its size text shows it.
    std::uint64_t totalKilobytes = 0;
    /// What the run passed over that the user must hear of: a refused folder, a skipped
    /// pattern. Each a sentence.
    std::vector<std::string> warnings;
    /// What the keep rules left: matched files not listed, and kept folders not walked.
    KeptCount kept;
    /// The folders the run was to walk and refused, each a sentence (also among the warnings):
    /// a run with any did not search all it was asked to.
    std::vector<std::string> refusals;
    /// The folders [Locations] values name that are not there, each a sentence (also among the
    /// warnings). Such a sentence comes back at every scan until the settings file changes, so
    /// it is said where it asks nothing of the user; it fails no run.
    std::vector<std::string> missingLocations;
    /// False when a stop request ended the run before its last folder.
    bool complete = true;
};

/// Runs a scan: rows go to the sink as they are found, the status texts as each step begins,
/// and "Total Files: <n>k" last (also after a stop). A stop request is honoured between
/// folders and files; the rows delivered before it stand. A starting folder that is a symbolic link
/// is taken as the folder it leads to (the rows name that folder); below it no link is followed. A
/// link of another user than the caller and root is not followed to a start: that folder is passed
/// over with a warning. A built-in walk's folder is reached with no link on the way
/// (SpecialFolderWalk). In the temporary folder only the user's own files are listed.
ScanOutcome RunScan(const ScanChoices& choices, const Volumes& volumes, const Folders& folders,
                    ScanSink& sink, std::stop_token stop = {});

/// Walks each folder once for all the patterns, in turn, with the rows, status texts and total
/// of a run whose drives were these folders (and no special folder), leaving what the keep
/// rules keep.
ScanOutcome ScanFolders(const std::vector<std::string>& folders,
                        const std::vector<std::string>& patterns, DeleteOption iconOption,
                        const KeepChoices& keep, ScanSink& sink, std::stop_token stop = {});
/// ScanFolders without keep rules.
inline ScanOutcome ScanFolders(const std::vector<std::string>& folders,
                               const std::vector<std::string>& patterns, DeleteOption iconOption,
                               ScanSink& sink, std::stop_token stop = {}) {
    return ScanFolders(folders, patterns, iconOption, KeepChoices{}, sink, std::move(stop));
}

/// The drive number of a one-letter text in either case (1 for "a" to 26 for "z"); 3 for any
/// other text.
int DriveNumberFromLetter(std::string_view text);

/// "Total Files: " followed by the kilobytes and "k".
std::string totalFilesText(std::uint64_t kilobytes);

/// Where a special folder's [Locations] value sends a run: the built-in walks for "Default"
/// (exact case), else the value as one folder walked whole (relative ones taken from the
/// current directory) ending in '/'; none when the value is empty.
std::vector<SpecialFolderWalk> specialFolderWalks(SpecialFolder folder, const std::string& location,
                                                  const Folders& folders);

}  // namespace korvane
