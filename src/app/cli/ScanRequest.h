// What korvane-cli asks a scan for ([--timed] [--pattern P]... [DIR]...), shared by the scan,
// clean and tick commands, and the running of it through the run layer's scan job.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/cli/CliContext.h"
#include "model/FoundFile.h"
#include "model/MinimumAge.h"
#include "run/KeepRules.h"
#include "run/ScanJob.h"

namespace korvane::cli {

struct ScanRequest {
    bool timed = false;                    ///< --timed: honour the free-space condition
    std::vector<std::string> patterns;     ///< --pattern, in order; none: the settings' ticks
    std::vector<std::string> directories;  ///< DIR, in order; none: the settings' drives
    std::vector<std::string> keep;         ///< --keep: entries added to the settings' list
    std::optional<MinimumAge> minimumAge;  ///< --min-age: instead of the settings' age
};

/// The keep rules of the settings file with the request's --keep entries and --min-age, for
/// rows that come from elsewhere than a scan (a saved list). Throws UserError when the settings
/// file cannot be used.
KeepChoices keepChoicesOf(const Context& context, const ScanRequest& request);

/// Whether the scan asked for applies keep rules of the user's (a keep list or a minimum age)
/// besides the temporary folder's own hour.
bool hasKeepRules(const ScanChoices& choices);

/// Runs the scan: the settings file's scan run without directories, else one walk of each
/// directory for the patterns, leaving what the keep rules (the settings' and the request's)
/// keep. Rows and status texts go to the sink. Throws UserError when the settings file cannot
/// be used. `usedChoices`, when given, receives the choices the scan ran with.
ScanOutcome runScanRequest(const Context& context, const ScanRequest& request, ScanSink& sink,
                           std::stop_token stop = {}, ScanChoices* usedChoices = nullptr);

}  // namespace korvane::cli
