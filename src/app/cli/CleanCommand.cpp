// korvane-cli clean: scans as `scan` does, or reads a list that `scan --save` wrote, then
// disposes of every found file by the settings file's disposal option, and prints the space
// cleaned (for scripts, the rows of the files disposed of and the total as JSON, or their
// paths). Files that stay where they are are reported on standard error with the reason.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/CleaningSink.h"
#include "app/cli/CliCommands.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanCommandLine.h"
#include "clean/FoundFileList.h"
#include "platform/Platform.h"
#include "scan/RowStore.h"
#include "scan/ScanRun.h"
#include "settings/DeleteOption.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

constexpr std::size_t kListBatch = 512;

// The rows of a saved list, kept compactly until the whole list has been read; throws
// UserError when it cannot be read or is not a whole list.
RowStore readList(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    RowStore rows;
    const std::string error = readFoundFileList(file, [&](FoundFile&& row) { rows.add(row); });
    if (file.bad()) {
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    if (!error.empty()) {
        throw UserError(path + " is refused, nothing was disposed of: " + error);
    }
    return rows;
}

}  // namespace

int runClean(const Context& context, const CleanCommandOptions& options) {
    try {
        RowPrinter printer(context.out, options.format);
        Platform platform = createSystemPlatform();
        std::optional<CleaningSink> sink;
        if (options.dryRun) {
            sink.emplace(printer);
        } else {
            std::string folder =
                options.folder.empty() ? platform.folders->movedFilesFolder() : options.folder;
            sink.emplace(printer, options.format != RowFormat::Text, context.err,
                         readDeleteOption(SettingsAccess(context.settingsFile)), std::move(folder),
                         *platform.files);
        }
        if (options.fromList.empty()) {
            runScanRequest(context, options.scan, *sink);
        } else {
            RowStore rows = readList(options.fromList);
            while (!rows.empty()) {
                sink->rowsFound(rows.takeFront(kListBatch));
            }
        }
        const bool everyFileDisposed = sink->finish();
        return everyFileDisposed && context.out ? kExitOk : kExitFailed;
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace korvane::cli
