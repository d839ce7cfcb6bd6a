// The scan options of korvane-cli and the running of the scan they ask for, shared by the
// scan and clean commands: [--timed] [--pattern P]... [DIR]...
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "app/cli/CliContext.h"
#include "model/FoundFile.h"
#include "scan/ScanRun.h"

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

/// runScanRequest keeping the rows, in list order.
std::vector<FoundFile> runScanRequest(const Context& context, const ScanRequest& request);

}  // namespace korvane::cli
