// The command line of korvane-cli, parsed with CLI11.
#include "app/cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/CommandLineHelp.h"
#include "app/cli/HelpFormatter.h"
#include "model/MinimumAge.h"
#include "settings/WholeNumber.h"

namespace korvane::cli {
namespace {

const CLI::Validator kNotEmpty(
    [](const std::string& value) {
        return value.empty() ? std::string("needs a value") : std::string();
    },
    "", "not empty");

const CLI::Validator kMinimumAge(
    [](const std::string& value) {
        return parseMinimumAge(value) ? std::string()
                                      : std::string("needs a number and m, h or d (90m, 12h, 7d)");
    },
    "", "minimum age");

const CLI::Validator kWholeNumber(
    [](const std::string& value) {
        return parseWholeNumber(value) ? std::string() : std::string("needs a whole number");
    },
    "", "whole number");

// The scan options that scan and clean share, and the output forms for scripts. An empty
// pattern would match every file: `clean --pattern "$UNSET" DIR` must not empty DIR.
void addScanOptions(CLI::App& command, ScanRequest& scan, RowFormat& format) {
    command.add_flag("--timed", scan.timed, "honour the free-space condition of timed scans");
    command
        .add_option("--pattern", scan.patterns,
                    "a pattern to search for, instead of the ticked ones (repeatable)")
        ->type_name("P")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    CLI::Option* json = command.add_flag_callback(
        "--json", [&format] { format = RowFormat::Json; },
        "one JSON object per line for each file, then the total (not with -0)");
    CLI::Option* print0 = command.add_flag_callback(
        "-0,--print0", [&format] { format = RowFormat::Nul; },
        "each file's path followed by a NUL byte");
    json->excludes(print0);
    command
        .add_option("--keep", scan.keep, "also keep this folder, file or path pattern (repeatable)")
        ->type_name("ENTRY")
        ->allow_extra_args(false)
        ->check(kNotEmpty);
    command
        .add_option_function<std::string>(
            "--min-age",
            [&scan](const std::string& text) { scan.minimumAge = parseMinimumAge(text); },
            "leave files changed within DURATION (90m, 12h, 7d; 0: none), instead of the settings'")
        ->type_name("DURATION")
        ->check(kMinimumAge);
    command.add_option("DIR", scan.directories, "a folder to search instead of the drives")
        ->type_name("");
    // CLI11 2.1 gives the arguments after "--" back to the program unless the command still
    // waits for an argument, so "DIR -- DIR" would fail. This one waits for ever, as DIR takes
    // every argument first; it is left out of the help.
    command.add_option("NEVER_FILLED")->group("");
}

CLI::App* addConfigCommand(CLI::App& app, ConfigRequest& request) {
    CLI::App* config = app.add_subcommand("config", "read or change one key of the settings file");
    config->require_subcommand(1);
    const auto addKey = [&request](CLI::App& action) {
        action.add_option("SECTION", request.section, "the section (letter case is ignored)")
            ->required()
            ->type_name("");
        action.add_option("KEY", request.key, "the key (letter case is ignored)")
            ->required()
            ->type_name("");
    };
    const auto chosen = [&request](ConfigRequest::Action action) {
        return [&request, action] { request.action = action; };
    };

    CLI::App* get = config->add_subcommand("get", "print the key's text, or --default's");
    addKey(*get);
    get->add_option("--default", request.defaultText, "the text of a missing key (default empty)")
        ->type_name("TEXT");
    get->parse_complete_callback(chosen(ConfigRequest::Action::Get));

    CLI::App* getInt = config->add_subcommand(
        "get-int", "print the key's value as a whole number, or --default's");
    addKey(*getInt);
    getInt
        ->add_option_function<std::string>(
            "--default",
            [&request](const std::string& text) {
                request.defaultNumber = *parseWholeNumber(text);
            },
            "the number of a missing key or one that is no number (default 0)")
        ->type_name("N")
        ->check(kWholeNumber);
    getInt->parse_complete_callback(chosen(ConfigRequest::Action::GetInt));

    CLI::App* set = config->add_subcommand("set", "write the key");
    addKey(*set);
    set->add_option("VALUE", request.value, "its new text")->required()->type_name("");
    set->parse_complete_callback(chosen(ConfigRequest::Action::Set));

    CLI::App* remove = config->add_subcommand("remove", "remove every line of the key");
    addKey(*remove);
    remove->parse_complete_callback(chosen(ConfigRequest::Action::Remove));
    for (CLI::App* action : config->get_subcommands({})) {
        action->group("Commands");
    }
    return config;
}

// The option a CLI11 message is about: it starts "--name: " then.
std::string optionOf(std::string_view what) {
    const std::size_t colon = what.find(": ");
    if (!what.starts_with("-") || colon == std::string_view::npos ||
        what.substr(0, colon).find(' ') != std::string_view::npos) {
        return {};
    }
    return std::string(what.substr(0, colon));
}

// The command the failed parse was in: the one of the option at fault, else the first one
// that was left with an argument it did not take, else the last one the command line named.
const CLI::App& failingCommand(const CLI::App& app, const std::string& option) {
    const CLI::App* command = &app;
    while (!command->get_subcommands().empty() && command->remaining().empty() &&
           (option.empty() || command->get_option_no_throw(option) == nullptr)) {
        command = command->get_subcommands().front();
    }
    return *command;
}

// "config set" for the command, empty for the program itself.
std::string commandPath(const CLI::App& command) {
    std::string path;
    for (const CLI::App* at = &command; at->get_parent() != nullptr; at = at->get_parent()) {
        path = path.empty() ? at->get_name() : at->get_name() + " " + path;
    }
    return path;
}

// What is wrong, in a few words.
std::string problemOf(const CLI::ParseError& error, const CLI::App& command,
                      const std::string& option) {
    const std::vector<std::string> extra = command.remaining();
    const bool takesCommand = !command.get_subcommands({}).empty();
    const bool required = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
    if (!extra.empty() && (required || dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)) {
        if (extra.front().starts_with("-")) {
            return "unknown option '" + extra.front() + "'";
        }
        return (takesCommand ? "unknown command '" : "unexpected argument '") + extra.front() + "'";
    }
    if (takesCommand && required) {
        return "no command given";
    }
    const std::string_view what = error.what();
    if (option.empty()) {
        return std::string(what);
    }
    // CLI11 says "--pattern: 1 required P missing" of an option without its value, and "At
    // Most 1 required but received 2" of one given twice.
    const std::string_view fault = what.substr(option.size() + 2);
    if (fault.ends_with(" missing")) {
        return "option '" + option + "' needs a value";
    }
    if (fault.starts_with("At Most 1 ")) {
        return "option '" + option + "' is given more than once";
    }
    return "option '" + option + "' " + std::string(fault);
}

// Whether an option of that name takes a value in the program or any of its commands.
bool takesValue(const CLI::App& command, const std::string& name) {
    const CLI::Option* option = command.get_option_no_throw(name);
    if (option != nullptr && option->get_items_expected_max() > 0) {
        return true;
    }
    for (const CLI::App* sub : command.get_subcommands({})) {
        if (takesValue(*sub, name)) {
            return true;
        }
    }
    return false;
}

// The arguments after the program's name, last first, as CLI11 takes them. CLI11 2.1 reads
// "--name=" with nothing after '=' as "--name" alone and gives it the next argument as its
// value: `clean --pattern="$UNSET" DIR` would search the drives for the pattern "DIR". Such
// an option gets its empty value as a separate argument instead, which its check refuses.
std::vector<std::string> argumentsKeepingEmptyValues(const CLI::App& app, int argc,
                                                     const char* const* argv) {
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument(argv[at]);
        optionsEnded = optionsEnded || argument == "--";
        const std::string name(argument.substr(0, argument.size() - 1));
        if (!optionsEnded && argument.size() > 3 && argument.starts_with("--") &&
            argument.find('=') == argument.size() - 1 && takesValue(app, name)) {
            arguments.push_back(name);
            arguments.emplace_back();
        } else {
            arguments.emplace_back(argument);
        }
    }
    return {arguments.rbegin(), arguments.rend()};
}

// The program's own options: help, version and the settings file.
void addProgramOptions(CLI::App& app, std::string& settingsFile) {
    const auto formatter = std::make_shared<HelpFormatter>();
    formatter->label("SUBCOMMAND", "COMMAND");
    formatter->label("Positionals", "Arguments");
    formatter->column_width(24);
    app.formatter(formatter);
    app.set_version_flag("--version", "korvane-cli " KORVANE_VERSION,
                         "print the program's name and version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    app.add_option("--settings", settingsFile,
                   "the settings file to use instead of the program's own")
        ->type_name("FILE")
        ->check(kNotEmpty);
}

CLI::App* addScanCommand(CLI::App& app, ScanCommandOptions& options) {
    CLI::App* scan = app.add_subcommand("scan", "list the files a scan finds, then the total");
    scan->footer(kScanFooter);
    addScanOptions(*scan, options.scan, options.format);
    scan->add_option("--save", options.saveList,
                     "also write the files found to LIST, for clean --from")
        ->type_name("LIST")
        ->check(kNotEmpty);
    return scan;
}

CLI::App* addCleanCommand(CLI::App& app, CleanCommandOptions& options) {
    CLI::App* clean =
        app.add_subcommand("clean", "dispose of the files a scan finds, or those of a saved list");
    clean->footer(kCleanFooter);
    addScanOptions(*clean, options.scan, options.format);
    clean->add_flag("--dry-run", options.dryRun, "list what would be cleaned, change nothing");
    clean->add_option("--folder", options.folder, "the folder files are moved into")
        ->type_name("F")
        ->check(kNotEmpty);
    CLI::Option* from =
        clean
            ->add_option("--from", options.fromList,
                         "dispose of exactly the files of a saved list (takes no scan options)")
            ->type_name("LIST")
            ->check(kNotEmpty);
    // The keep rules (--keep, --min-age) still hold for a list: a rule set since the scan counts.
    from->excludes("--timed")->excludes("--pattern")->excludes("DIR");
    return clean;
}

CLI::App* addUndoCommand(CLI::App& app, std::int64_t& clean) {
    CLI::App* undo = app.add_subcommand(
        "undo", "put the files of a Trash or move clean back (by default the last clean's)");
    undo->footer(kUndoFooter);
    undo->add_option("ID", clean, "the clean's number, as history lists it")
        ->type_name("")
        ->check(CLI::Validator(CLI::PositiveNumber).description(""));
    return undo;
}

CLI::App* addHistoryCommand(CLI::App& app, bool& json) {
    CLI::App* history =
        app.add_subcommand("history", "list the cleans of the journal, newest first");
    history->footer(kHistoryFooter);
    history->add_flag("--json", json, "one JSON object per line for each clean");
    return history;
}

// Says what is wrong and where the help is, naming the command that failed.
void reportUsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err) {
    const std::string option = optionOf(error.what());
    const CLI::App& command = failingCommand(app, option);
    const std::string path = commandPath(command);
    err << "korvane-cli: " << (path.empty() ? "" : path + ": ") << problemOf(error, command, option)
        << "\nTry 'korvane-cli " << (path.empty() ? "" : path + " ") << "--help'.\n";
}

}  // namespace

std::variant<Invocation, int> parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                               std::ostream& err) {
    Invocation invocation;
    CLI::App app(kProgramDescription, "korvane-cli");
    addProgramOptions(app, invocation.settingsFile);
    app.require_subcommand(1);

    CLI::App* nextScan = app.add_subcommand(
        "next-scan", "compute the next scan time and print \"Next Scan: \" and it");
    CLI::App* config = addConfigCommand(app, invocation.config);
    CLI::App* scan = addScanCommand(app, invocation.scan);
    CLI::App* clean = addCleanCommand(app, invocation.clean);
    CLI::App* drives =
        app.add_subcommand("drives", "list the drive rows: caption, mount point, type");
    CLI::App* tick = app.add_subcommand("tick", "run the timed scan when it is due (for a timer)");
    CLI::App* undo = addUndoCommand(app, invocation.undoClean);
    CLI::App* history = addHistoryCommand(app, invocation.historyJson);

    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Commands");
    }
    app.footer(kProgramFooter);

    try {
        app.parse(argumentsKeepingEmptyValues(app, argc, argv));
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, out, err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, out, err);
    } catch (const CLI::ParseError& error) {
        reportUsageError(app, error, err);
        return kExitUsage;
    }

    using Command = Invocation::Command;
    const std::pair<const CLI::App*, Command> commands[] = {
        {nextScan, Command::NextScan}, {config, Command::Config},  {scan, Command::Scan},
        {clean, Command::Clean},       {drives, Command::Drives},  {tick, Command::Tick},
        {undo, Command::Undo},         {history, Command::History}};
    for (const auto& [command, name] : commands) {
        if (command->parsed()) {
            invocation.command = name;
        }
    }
    return invocation;
}

}  // namespace korvane::cli
