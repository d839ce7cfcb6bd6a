// korvane-cli clean: scans as `scan` does, or reads a list that `scan --save` wrote, then
// disposes of every found file by the settings file's disposal option, and prints the space
// cleaned (for scripts, the rows of the files disposed of and the total as JSON, or their
// paths). Files that stay where they are are reported on standard error with the reason.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/cli/CliCommands.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanCommandLine.h"
#include "app/cli/TextEscape.h"
#include "clean/Disposal.h"
#include "clean/FoundFileList.h"
#include "platform/Platform.h"
#include "scan/ScanRun.h"
#include "settings/DeleteOption.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

// The rows of a saved list; throws UserError when it cannot be read or is not a whole list.
std::vector<FoundFile> readList(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    FoundFileListReading reading = readFoundFileList(text);
    if (!reading.error.empty()) {
        throw UserError(path + " is refused, nothing was disposed of: " + reading.error);
    }
    return std::move(reading.rows);
}

}  // namespace

int runClean(const Context& context, const CleanCommandOptions& options) {
    try {
        const std::vector<FoundFile> rows = options.fromList.empty()
                                                ? runScanRequest(context, options.scan)
                                                : readList(options.fromList);
        RowPrinter printer(context.out, options.format);
        if (options.dryRun) {
            std::uint64_t total = 0;
            for (const FoundFile& row : rows) {
                printer.print(row);
                total += row.kilobytes();
            }
            printer.finish(totalFilesText(total));
            return context.out ? kExitOk : kExitFailed;
        }

        Platform platform = createSystemPlatform();
        const std::string folder =
            options.folder.empty() ? platform.folders->movedFilesFolder() : options.folder;
        // For scripts, the rows of the files disposed of, as each goes; people read the total.
        const auto printDisposed = [&](const DisposalItem& item, const DisposalOutcome& outcome) {
            if (options.format != RowFormat::Text && outcome.disposedOf()) {
                printer.print(item.file);
            }
        };
        const DisposalResult result =
            disposeOf(cleanAllItems(rows), readDeleteOption(SettingsAccess(context.settingsFile)),
                      folder, *platform.files, {}, printDisposed);
        for (const DisposalFailure& failure : result.failures) {
            context.err << escapeText(failure.path) << "\t" << failure.reason << "\n";
        }
        printer.finish(result.statusText());
        return result.failures.empty() && context.out ? kExitOk : kExitFailed;
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace korvane::cli
