// The running of the scan korvane-cli asks for.
#include "app/cli/ScanRequest.h"

#include <ostream>
#include <utility>

#include "app/cli/GivenFolders.h"
#include "platform/Platform.h"
#include "posix/Locations.h"
#include "posix/TextEscape.h"
#include "run/ScanChoices.h"
#include "settings/SettingsAccess.h"

namespace korvane::cli {
namespace {

/// A --keep entry as the keep list takes it: one that starts with "." or ".." names a place
/// relative to the current folder, which the settings' list has no notion of, so it is made
/// absolute here. Other relative entries keep their meaning (a name at the end of any path).
std::string keepEntryFromCommandLine(const std::string& entry) {
    const bool relativeToHere =
        entry == "." || entry == ".." || entry.starts_with("./") || entry.starts_with("../");
    if (!relativeToHere) {
        return entry;
    }
    const std::string current = currentDirectory();
    return (current == "/" ? "" : current) + "/" + entry;
}

/// The request's --keep entries added to the settings' list, and its --min-age in place of
/// the settings' age.
void applyRequest(const ScanRequest& request, KeepChoices& keep) {
    for (const std::string& entry : request.keep) {
        keep.entries.push_back(keepEntryFromCommandLine(entry));
    }
    if (request.minimumAge) {
        keep.minimumAge = *request.minimumAge;
    }
}

}  // namespace

KeepChoices keepChoicesOf(const Context& context, const ScanRequest& request) {
    KeepChoices keep = keepChoicesFromOptions(readRunOptions(SettingsAccess(context.settingsFile)));
    applyRequest(request, keep);
    return keep;
}

bool hasKeepRules(const ScanChoices& choices) {
    return !choices.keep.entries.empty() || !choices.keep.minimumAge.off();
}

ScanOutcome runScanRequest(const Context& context, const ScanRequest& request, ScanSink& sink,
                           std::stop_token stop, ScanChoices* usedChoices) {
    const SettingsAccess settings(context.settingsFile);
    const Platform platform = createSystemPlatform();
    ScanChoices choices = readScanChoices(settings, *platform.volumes, request.timed);
    if (!request.patterns.empty()) {
        choices.patterns.clear();
        for (const std::string& pattern : request.patterns) {
            choices.patterns.push_back({pattern, true});
        }
    }
    applyRequest(request, choices.keep);
    ScanOutcome outcome;
    if (request.directories.empty()) {
        outcome = RunScan(choices, *platform.volumes, *platform.folders, sink, std::move(stop));
    } else {
        requireReadableFolders(request.directories);
        std::vector<std::string> patterns;
        for (const PatternChoice& choice : choices.patterns) {
            if (choice.ticked) {
                patterns.push_back(choice.pattern);
            }
        }
        outcome = ScanFolders(request.directories, patterns, choices.iconOption, choices.keep, sink,
                              std::move(stop));
    }
    if (usedChoices != nullptr) {
        *usedChoices = std::move(choices);
    }
    // A warning names folders, which may hold any byte: one line each, as a terminal shows it.
    for (const std::string& warning : outcome.warnings) {
        context.err << "korvane-cli: " << escapeText(warning) << "\n";
    }
    return outcome;
}

}  // namespace korvane::cli
