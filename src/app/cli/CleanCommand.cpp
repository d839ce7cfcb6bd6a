// korvane-cli clean: scans as `scan` does, or reads a list that `scan --save` wrote, then
// disposes of every found file by the settings file's disposal option, and prints the space
// cleaned (for scripts, the rows of the files disposed of and the total as JSON, or their
// paths). Files that stay where they are are reported on standard error with the reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/CleaningSink.h"
#include "app/cli/CliCommands.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanRequest.h"
#include "clean/FoundFileList.h"
#include "model/RowStore.h"
#include "platform/Platform.h"
#include "posix/DescriptorReadBuffer.h"
#include "posix/SignalStop.h"
#include "posix/TextEscape.h"
#include "posix/UniqueFd.h"
#include "run/KeepRules.h"
#include "run/RowBatches.h"
#include "run/ScanJob.h"
#include "settings/DeleteOptionSetting.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

UserError refusal(const std::string& path, const std::string& why) {
    return UserError(path + " is refused, nothing was disposed of: " + why);
}

// The list, opened only when it is a file of this user that nobody else can write, as a
// private key is: whoever can write a row can have any file disposed of that the cleaning user
// may dispose of. The checks are made on the open file, so nothing can be swapped in after.
UniqueFd openOwnList(const std::string& path) {
    // O_NONBLOCK: a FIFO at the name must not hang the program before it is refused.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ELOOP) {
            throw refusal(path, "it is a symbolic link");
        }
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw UserError("cannot read " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw refusal(path, "it is not a regular file");
    }
    if (status.st_uid != ::geteuid()) {
        throw refusal(path,
                      "it belongs to another user (uid " + std::to_string(status.st_uid) + ")");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw refusal(path, "group or others may write to it (chmod go-w)");
    }
    return fd;
}

// The rows of a saved list, kept compactly until the whole list has been read; throws
// UserError when it cannot be read, is not this user's alone or is not a whole list.
RowStore readList(const std::string& path) {
    const UniqueFd fd = openOwnList(path);
    DescriptorReadBuffer buffer(fd.get());
    std::istream file(&buffer);
    RowStore rows;
    const std::string error = readFoundFileList(file, [&](FoundFile&& row) { rows.add(row); });
    if (buffer.error() != 0) {
        throw UserError("cannot read " + path + ": " + std::strerror(buffer.error()));
    }
    if (!error.empty()) {
        throw refusal(path, error);
    }
    return rows;
}

}  // namespace

int runClean(const Context& context, const CleanCommandOptions& options) {
    // Before the scan starts its threads, so that they leave the signals to the watcher.
    const SignalStop signals;
    try {
        RowPrinter printer(context.out, options.format,
                           options.dryRun ? RowFlush::InChunks : RowFlush::EachRow);
        Platform platform = createSystemPlatform();
        std::optional<CleaningSink> sink;
        if (options.dryRun) {
            sink.emplace(printer);
        } else {
            std::string folder =
                options.folder.empty() ? platform.folders->movedFilesFolder() : options.folder;
            const SettingsAccess settings(context.settingsFile);
            sink.emplace(printer, options.format != RowFormat::Text, context.err,
                         readDeleteOption(settings), std::move(folder), *platform.files,
                         signals.token(), userRecording(settings, CleanOrigin::Cli));
        }
        if (options.fromList.empty()) {
            runScanRequest(context, options.scan, *sink, signals.token());
        } else {
            RowStore rows = readList(options.fromList);
            // The keep rules of now hold for a list saved before a rule was set, too.
            const KeepRules keep(keepChoicesOf(context, options.scan));
            while (!rows.empty() && !signals.token().stop_requested()) {
                std::vector<FoundFile> batch = rows.takeFront(kRowBatch);
                if (!keep.empty()) {
                    std::erase_if(batch, [&](const FoundFile& row) {
                        const KeptBy by = keep.keeps(row);
                        if (by != KeptBy::Nothing) {
                            context.err << escapeText(row.path()) << "\t" << keptText(by) << "\n";
                        }
                        return by != KeptBy::Nothing;
                    });
                }
                sink->rowsFound(std::move(batch));
            }
        }
        const bool everyFileDisposed = sink->finish();
        if (const int signal = signals.signal(); signal != 0) {
            context.err << "korvane-cli: " << strsignal(signal)
                        << ": stopped after the file at hand; the files not reached stay\n";
            return kExitSignalBase + signal;
        }
        if (!options.fromList.empty() && sink->everyFileGone()) {
            // Nothing at any row's place: most likely a list of files cleaned before, or one
            // whose folders lead elsewhere now. A script must not take that for a clean.
            context.err << "korvane-cli: none of the files of " << options.fromList
                        << " is there any more\n";
            return kExitFailed;
        }
        return everyFileDisposed && context.out ? kExitOk : kExitFailed;
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace korvane::cli
