// What korvane-cli asks a scan for ([--timed] [--pattern P]... [DIR]...), shared by the scan,
// clean and tick commands, and the running of it through the run layer's scan job.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "app/cli/CliContext.h"
#include "model/FoundFile.h"
#include "run/ScanJob.h"

namespace korvane::cli {

struct ScanRequest {
    bool timed = false;                    ///< --timed: honour the free-space condition
    std::vector<std::string> patterns;     ///< --pattern, in order; none: the settings' ticks
    std::vector<std::string> directories;  ///< DIR, in order; none: the settings' drives
};

/// Runs the scan: the settings file's scan run without directories, else one walk of each
/// directory for the patterns. Rows and status texts go to the sink. Throws UserError when
/// the settings file cannot be used.
ScanOutcome runScanRequest(const Context& context, const ScanRequest& request, ScanSink& sink,
                           std::stop_token stop = {});

}  // namespace korvane::cli
