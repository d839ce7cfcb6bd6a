// The scan options of korvane-cli and the running of the scan they ask for.
#include "app/cli/ScanCommandLine.h"

#include <ostream>
#include <utility>

#include "app/cli/GivenFolders.h"
#include "platform/Platform.h"
#include "posix/TextEscape.h"
#include "scan/ScanSettings.h"
#include "settings/SettingsAccess.h"

namespace korvane::cli {
namespace {

/// Keeps every row.
class CollectingSink : public ScanSink {
public:
    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& batch) override {
        // The first batch is taken whole rather than row by row. Later batches are moved onto the
        // end, so rows stay in the order they came.
        if (rows.empty()) {
            rows = std::move(batch);
        } else {
            rows.insert(rows.end(), std::make_move_iterator(batch.begin()),
                        std::make_move_iterator(batch.end()));
        }
    }
    std::vector<FoundFile> rows;
};

}  // namespace

ScanOutcome runScanRequest(const Context& context, const ScanRequest& request, ScanSink& sink,
                           std::stop_token stop) {
    const SettingsAccess settings(context.settingsFile);
    const Platform platform = createSystemPlatform();
    ScanChoices choices = readScanChoices(settings, *platform.volumes, request.timed);
    // Patterns given on the command line replace the settings' list entirely, each one ticked.
    if (!request.patterns.empty()) {
        choices.patterns.clear();
        for (const std::string& pattern : request.patterns) {
            choices.patterns.push_back({pattern, true});
        }
    }
    ScanOutcome outcome;
    // Without directories the settings decide the drives. With them, the directories go through
    // requireReadableFolders before any walk starts.
    if (request.directories.empty()) {
        outcome = RunScan(choices, *platform.volumes, *platform.folders, sink, std::move(stop));
    } else {
        requireReadableFolders(request.directories);
        std::vector<std::string> patterns;
        // Only ticked patterns are passed, so when no --pattern was given the settings' unticked
        // ones drop out.
        for (const PatternChoice& choice : choices.patterns) {
            if (choice.ticked) {
                patterns.push_back(choice.pattern);
            }
        }
        outcome =
            ScanFolders(request.directories, patterns, choices.disposal, sink, std::move(stop));
    }
    // A warning names folders, which may hold any byte: one line each, as a terminal shows it.
    for (const std::string& warning : outcome.warnings) {
        context.err << "korvane-cli: " << escapeText(warning) << "\n";
    }
    return outcome;
}

std::vector<FoundFile> runScanRequest(const Context& context, const ScanRequest& request) {
    CollectingSink sink;
    // The default stop token has no stop state, so this scan cannot be stopped from outside.
    runScanRequest(context, request, sink);
    // Moving out hands the collected rows to the caller without copying them.
    return std::move(sink.rows);
}

}  // namespace korvane::cli
