// korvane-cli history: the cleans of the journal, newest first, one line each: as text, or one
// JSON object per line.
#include <ctime>
#include <memory>
#include <ostream>

#include "app/cli/CliCommands.h"
#include "app/cli/JsonText.h"
#include "journal/Journal.h"
#include "platform/Platform.h"
#include "posix/TextEscape.h"
#include "run/UserJournal.h"

namespace korvane::cli {
namespace {

// The start in local time, as "2026-12-13 10:55:16".
std::string localTimeText(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&time, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

std::string jsonLine(const JournalClean& clean) {
    std::string line = "{";
    appendJsonNumberField(line, "id", static_cast<std::uint64_t>(clean.id));
    line += ",";
    appendJsonNumberField(line, "started_at", static_cast<std::uint64_t>(clean.startedAt));
    line += ",";
    appendJsonTextField(line, "origin", cleanOriginWord(clean.origin));
    line += ",";
    appendJsonTextField(line, "mode", deleteOptionWord(clean.mode));
    line += ",";
    appendJsonNumberField(line, "files", clean.files);
    line += ",";
    appendJsonNumberField(line, "bytes", clean.bytes);
    line += std::string(",\"undone\":") + (clean.undoneAt != 0 ? "true" : "false") + "}\n";
    return line;
}

std::string textLine(const JournalClean& clean) {
    return std::to_string(clean.id) + "\t" + localTimeText(clean.startedAt) + "\t" +
           cleanOriginWord(clean.origin) + "\t" + deleteOptionWord(clean.mode) + "\t" +
           std::to_string(clean.files) + "\t" + std::to_string(clean.bytes) + "\t" +
           (clean.undoneAt != 0 ? "undone" : "-") + "\n";
}

}  // namespace

int runHistory(const Context& context, bool json) {
    const Platform platform = createSystemPlatform();
    // Another program's clean may be running: settling guesses only fates still open, and a
    // clean's own fate replaces a guess when it comes.
    const JournalReading reading =
        readJournal(Journal::defaultPath(), *platform.files, OpenFates::Settle);
    for (const std::string& problem : reading.problems) {
        context.err << "korvane-cli: " << escapeText(problem) << "\n";
    }
    // No journal yet: no clean, and none is made for asking.
    if (reading.journal == nullptr) {
        return reading.problems.empty() ? kExitOk : kExitFailed;
    }
    Journal& journal = *reading.journal;
    try {
        std::string out;
        for (const JournalClean& clean : journal.cleans()) {
            out += json ? jsonLine(clean) : textLine(clean);
        }
        context.out << out;
    } catch (const JournalError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace korvane::cli
