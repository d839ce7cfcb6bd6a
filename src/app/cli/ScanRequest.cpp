// The running of the scan korvane-cli asks for.
#include "app/cli/ScanRequest.h"

#include <ostream>
#include <utility>

#include "app/cli/GivenFolders.h"
#include "platform/Platform.h"
#include "posix/TextEscape.h"
#include "run/ScanChoices.h"
#include "settings/SettingsAccess.h"

namespace korvane::cli {

ScanOutcome runScanRequest(const Context& context, const ScanRequest& request, ScanSink& sink,
                           std::stop_token stop) {
    const SettingsAccess settings(context.settingsFile);
    const Platform platform = createSystemPlatform();
    ScanChoices choices = readScanChoices(settings, *platform.volumes, request.timed);
    if (!request.patterns.empty()) {
        choices.patterns.clear();
        for (const std::string& pattern : request.patterns) {
            choices.patterns.push_back({pattern, true});
        }
    }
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
        outcome =
            ScanFolders(request.directories, patterns, choices.iconOption, sink, std::move(stop));
    }
    // A warning names folders, which may hold any byte: one line each, as a terminal shows it.
    for (const std::string& warning : outcome.warnings) {
        context.err << "korvane-cli: " << escapeText(warning) << "\n";
    }
    return outcome;
}

}  // namespace korvane::cli
