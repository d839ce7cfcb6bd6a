// korvane-cli undo: puts the files of a Trash or move clean of the journal back in their
// folders (by default the newest clean's), one line on standard error for each file that could
// not come back, then the summary.
#include <memory>
#include <ostream>

#include "app/cli/CliCommands.h"
#include "journal/Journal.h"
#include "platform/Platform.h"
#include "run/UndoJob.h"

namespace korvane::cli {

int runUndo(const Context& context, std::int64_t clean) {
    const Platform platform = createSystemPlatform();
    const UndoReport report = undoClean(Journal::defaultPath(), clean, *platform.files);
    for (const std::string& problem : report.problems) {
        context.err << problem << "\n";
    }
    if (report.clean == 0) {
        if (report.problems.empty()) {
            context.err << "korvane-cli: "
                        << (clean == 0 ? "the journal holds no clean"
                                       : "the journal holds no clean " + std::to_string(clean))
                        << "\n";
        }
        return kExitFailed;
    }
    context.out << "Clean " << report.clean << ": " << report.summary() << "\n";
    return report.succeeded() ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
