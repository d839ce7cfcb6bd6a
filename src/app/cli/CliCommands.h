// The commands of korvane-cli. Each takes what the command line asked for and returns the exit
// status: 0 success, 1 the operation failed (message on standard error); a bad command line
// (status 2) never reaches a command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/cli/CliContext.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanRequest.h"

namespace korvane::cli {

struct ConfigRequest {
    enum class Action { Get, GetInt, Set, Remove };
    Action action = Action::Get;
    std::string section;
    std::string key;
    std::string value;                       ///< set: the new value
    std::optional<std::string> defaultText;  ///< get: --default
    std::int32_t defaultNumber = 0;          ///< get-int: --default
};

struct ScanCommandOptions {
    ScanRequest scan;
    std::string saveList;  ///< --save: also write the rows to this list
    RowFormat format = RowFormat::Text;
};

struct CleanCommandOptions {
    ScanRequest scan;
    bool dryRun = false;
    std::string folder;    ///< --folder: where MoveToFolder moves files; empty: the default
    std::string fromList;  ///< --from: the rows come from this list instead of a scan
    RowFormat format = RowFormat::Text;
};

int runNextScan(const Context& context);
int runConfig(const Context& context, const ConfigRequest& request);
int runScan(const Context& context, const ScanCommandOptions& options);
int runClean(const Context& context, const CleanCommandOptions& options);
int runDrives(const Context& context);
int runTick(const Context& context);
/// Undoes the clean `clean` of the journal, or the newest when it is 0.
int runUndo(const Context& context, std::int64_t clean);
int runHistory(const Context& context, bool json);

}  // namespace korvane::cli
