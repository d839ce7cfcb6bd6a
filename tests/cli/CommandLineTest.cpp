// korvane-cli's command line, run as a program: bad command lines as a table, the help of
// every command, the version, and the forms an option's value can take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::ProgramResult;
using test::TempTree;

class CommandLineTest : public testing::Test {
protected:
    // Nothing reaches the real home folder, whatever the command line.
    ProgramResult cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KORVANE_CLI_PATH);
        return test::runProgram(
            arguments, {"HOME=" + tree.path("home"), "XDG_CONFIG_HOME=" + tree.path("home/config"),
                        "XDG_DATA_HOME=" + tree.path("home/data")});
    }

    TempTree tree;
};

struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string fault;    ///< the first line of standard error
    std::string command;  ///< the command whose help the second line points to
};

// Each line must exit 2 with nothing on standard output. --settings is taken only before the
// command, so after drives it is an unknown option of drives; its empty value is refused whether
// missing, after '=' or given as an empty next word.
const BadCommandLine kBadCommandLines[] = {
    {{}, "korvane-cli: no command given", ""},
    {{"frob"}, "korvane-cli: unknown command 'frob'", ""},
    {{"--bogus", "drives"}, "korvane-cli: unknown option '--bogus'", ""},
    {{"--settings"}, "korvane-cli: option '--settings' needs a value", ""},
    {{"--settings="}, "korvane-cli: option '--settings' needs a value", ""},
    {{"--settings", "", "drives"}, "korvane-cli: option '--settings' needs a value", ""},
    {{"drives", "--settings", "x.ini"},
     "korvane-cli: drives: unknown option '--settings'",
     "drives"},
    {{"scan", "-p", "x"}, "korvane-cli: scan: unknown option '-p'", "scan"},
    {{"scan", "--pattern"}, "korvane-cli: scan: option '--pattern' needs a value", "scan"},
    {{"scan", "--save="}, "korvane-cli: scan: option '--save' needs a value", "scan"},
    // An empty pattern would match every file. The folder is never searched: it does not exist,
    // and --dry-run changes nothing should the command line pass.
    {{"scan", "--pattern", "", "/korvane-no-such-folder"},
     "korvane-cli: scan: option '--pattern' needs a value",
     "scan"},
    {{"clean", "--dry-run", "--pattern", "*.tmp", "--pattern=", "/korvane-no-such-folder"},
     "korvane-cli: clean: option '--pattern' needs a value",
     "clean"},
    {{"clean", "--dry-run", "--from=", "found.list"},
     "korvane-cli: clean: option '--from' needs a value",
     "clean"},
    {{"--settings=", "drives"}, "korvane-cli: option '--settings' needs a value", ""},
    {{"scan", "--json", "-0"}, "korvane-cli: scan: --json excludes --print0", "scan"},
    {{"clean", "--print0", "--json"}, "korvane-cli: clean: --json excludes --print0", "clean"},
    {{"clean", "--from", "found.list", "junk"}, "korvane-cli: clean: DIR excludes --from", "clean"},
    {{"clean", "--timed", "--from", "found.list"},
     "korvane-cli: clean: --timed excludes --from",
     "clean"},
    {{"clean", "--folder"}, "korvane-cli: clean: option '--folder' needs a value", "clean"},
    {{"config"}, "korvane-cli: config: no command given", "config"},
    {{"config", "fetch", "Main", "K"}, "korvane-cli: config: unknown command 'fetch'", "config"},
    {{"config", "set", "Main", "K"}, "korvane-cli: config set: VALUE is required", "config set"},
    {{"config", "set", "Main", "K", "-x"},
     "korvane-cli: config set: unknown option '-x'",
     "config set"},
    {{"config", "get", "Main", "K", "more"},
     "korvane-cli: config get: unexpected argument 'more'",
     "config get"},
    {{"config", "get-int", "Main", "K", "--default", "ten"},
     "korvane-cli: config get-int: option '--default' needs a whole number",
     "config get-int"},
    {{"drives", "extra"}, "korvane-cli: drives: unexpected argument 'extra'", "drives"},
    {{"tick", "now"}, "korvane-cli: tick: unexpected argument 'now'", "tick"},
    {{"next-scan", "--now"}, "korvane-cli: next-scan: unknown option '--now'", "next-scan"},
};

TEST_F(CommandLineTest, ABadCommandLineNamesTheFaultAndWhereHelpIs) {
    for (const BadCommandLine& line : kBadCommandLines) {
        // Quotes each argument, so an empty one shows as '' in a failure's trace.
        std::string trace = "korvane-cli";
        for (const std::string& argument : line.arguments) {
            trace += " '" + argument + "'";
        }
        SCOPED_TRACE(trace);
        const ProgramResult result = cli(line.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // The hint names the command path, such as 'config set', before --help, so a nested
        // command points to its own help; an empty command points to the top-level help.
        const std::string hint = line.command.empty() ? "" : line.command + " ";
        EXPECT_EQ(result.err, line.fault + "\nTry 'korvane-cli " + hint + "--help'.\n");
    }
}

TEST_F(CommandLineTest, EveryCommandHasItsHelp) {
    struct Help {
        std::string command;
        std::vector<std::string> mentions;
    };
    // Each entry lists text the help must contain; an empty list checks only the usage line.
    const Help helps[] = {
        {"",
         {"--settings FILE", "--version", "next-scan", "config", "scan", "clean", "drives", "tick",
          "Exit status"}},
        {"next-scan", {}},
        {"config", {"get", "get-int", "set", "remove"}},
        {"config get", {"SECTION", "KEY", "--default TEXT"}},
        {"config get-int", {"--default N"}},
        {"config set", {"VALUE"}},
        {"config remove", {"KEY"}},
        {"scan",
         {"--save LIST", "--timed", "--pattern P", "--json", "-0,--print0", "DIR", "name_base64"}},
        {"clean", {"--dry-run", "--folder F", "--from LIST", "--json", "-0,--print0", "DIR"}},
        {"drives", {}},
        {"tick", {}},
    };
    for (const Help& help : helps) {
        SCOPED_TRACE(help.command);
        std::vector<std::string> arguments;
        // Splits the command on single spaces: for "config get" the first find gives 6 and pushes
        // "config", the next find fails and min clamps it to the length 10, pushing "get"; an
        // empty command pushes nothing, leaving only --help.
        for (std::size_t at = 0; at < help.command.size();) {
            const std::size_t end = std::min(help.command.find(' ', at), help.command.size());
            arguments.push_back(help.command.substr(at, end - at));
            at = end + 1;
        }
        arguments.push_back("--help");
        const ProgramResult result = cli(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        const std::string usage =
            "Usage: korvane-cli " + (help.command.empty() ? "" : help.command + " ") + "[OPTIONS]";
        EXPECT_TRUE(result.out.starts_with(usage)) << result.out;
        for (const std::string& mention : help.mentions) {
            EXPECT_NE(result.out.find(mention), std::string::npos) << mention;
        }

        // -h must give byte for byte the same help as --help.
        arguments.back() = "-h";
        EXPECT_EQ(cli(arguments).out, result.out);
    }
}

TEST_F(CommandLineTest, PrintsItsVersion) {
    const ProgramResult result = cli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // KORVANE_VERSION is pasted into the literal, so it must expand to a string literal.
    EXPECT_EQ(result.out, "korvane-cli " KORVANE_VERSION "\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineTest, TakesAnOptionsValueAfterAnEqualsSignAndFoldersAfterTwoDashes) {
    // A settings file with one key to read back through the --settings=FILE form.
    const std::string settings = tree.fileWithText("settings.ini", "[Main]\nK=from the file\n");
    const ProgramResult got = cli({"--settings=" + settings, "config", "get", "Main", "K"});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, "from the file\n");

    tree.file("-dashed/a.tmp", 1024);
    tree.file("-dashed/b.bak", 1024);
    // --pattern=VALUE works for a command's own option too, and the path after '--' is taken as a
    // folder; the .bak file shows the pattern still applies.
    const ProgramResult scanned =
        cli({"--settings", settings, "scan", "--pattern=*.tmp", "--", tree.path("-dashed")});
    EXPECT_EQ(scanned.exitCode, 0) << scanned.err;
    EXPECT_EQ(scanned.out, tree.path("-dashed") + "/\ta.tmp\t1k\nTotal Files: 1k\n");
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenIsAFailure) {
    const std::string settings = tree.fileWithText("settings.ini", "[Main]\nK=v\n");
    tree.file("junk/a.tmp", 10);
    // One plain-text command and one JSON command, both with output to write.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"config", "get", "Main", "K"},
          {"scan", "--json", "--pattern", "*.tmp", tree.path("junk")}}) {
        SCOPED_TRACE(arguments.front());
        // /dev/full fails every write with ENOSPC, so the program's standard output cannot be
        // written; sh's $0 is the program and $@ its arguments.
        std::vector<std::string> line = {
            "/bin/sh",        "-c",         "exec \"$0\" \"$@\" >/dev/full",
            KORVANE_CLI_PATH, "--settings", settings};
        line.insert(line.end(), arguments.begin(), arguments.end());
        const ProgramResult result = test::runProgram(line, {"HOME=" + tree.path("home")});
        // The failed write must become exit 1 and this one message, not a silent success.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "korvane-cli: the output could not be written\n");
    }
}

}  // namespace
}  // namespace korvane
