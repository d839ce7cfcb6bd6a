// korvane-cli config, run as a program on a temporary settings file: output, exit status and
// the file afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;

class ConfigCommandTest : public ::testing::Test {
protected:
    // Prepends the program path, the --settings option with the given file and the config
    // subcommand, so each case lists only what follows config; the vector is taken by value, so
    // the caller's copy is left as it was.
    korvane::test::ProgramResult config(std::vector<std::string> arguments, const fs::path& file) {
        arguments.insert(arguments.begin(),
                         {KORVANE_CLI_PATH, "--settings", file.string(), "config"});
        return korvane::test::runProgram(arguments);
    }

    // Declared before folder_ and file_, which are initialised in declaration order from its root;
    // moving it below them would read a tree not yet built.
    korvane::test::TempTree tree_;
    const fs::path folder_ = tree_.root();
    const fs::path file_ = folder_ / "krvane.ini";
};

// Holds a comment line and two sections with a blank line between them; SpaceToCheck is written in
// hex, which get-int prints as 16.
constexpr const char* kStored = "; mine\n[Main]\nFirstRun=0\n\n[Schedule]\nSpaceToCheck=0x10\n";

struct ConfigCase {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string errContains;
    std::optional<std::string> fileAfter;  // the file unchanged when not given
};

// Status 0 is success, 1 a refused write with the file left as it was, and 2 a usage error that
// names the help hint. The cases show section and key names matched without regard to case, set
// adding a key at the end of its section or a new section after a blank line, and removing a
// section's last key taking the section and its blank line with it.
const ConfigCase kConfigCases[] = {
    {{"get", "Main", "FirstRun"}, 0, "0\n", "", {}},
    {{"get", "main", "FIRSTRUN"}, 0, "0\n", "", {}},
    {{"get", "Main", "Absent"}, 0, "\n", "", {}},
    {{"get", "Main", "Absent", "--default", "a b"}, 0, "a b\n", "", {}},
    {{"get", "--default", "x", "Main", "FirstRun"}, 0, "0\n", "", {}},
    {{"get-int", "Schedule", "SpaceToCheck"}, 0, "16\n", "", {}},
    {{"get-int", "Main", "Absent"}, 0, "0\n", "", {}},
    {{"get-int", "Main", "Absent", "--default", "-5"}, 0, "-5\n", "", {}},
    {{"set", "Main", "Path", "/tmp/a b=c"},
     0,
     "",
     "",
     "; mine\n[Main]\nFirstRun=0\nPath=/tmp/a b=c\n\n[Schedule]\nSpaceToCheck=0x10\n"},
    {{"set", "New", "K", ""},
     0,
     "",
     "",
     "; mine\n[Main]\nFirstRun=0\n\n[Schedule]\nSpaceToCheck=0x10\n\n[New]\nK=\n"},
    {{"remove", "schedule", "spacetocheck"}, 0, "", "", "; mine\n[Main]\nFirstRun=0\n"},
    {{"set", "Main", "K", "--", "-x"},
     0,
     "",
     "",
     "; mine\n[Main]\nFirstRun=0\nK=-x\n\n[Schedule]\nSpaceToCheck=0x10\n"},
    {{"remove", "Main", "Absent"}, 0, "", "", {}},
    {{"set", "Main", "K=J", "v"}, 1, "", "Unable to write to KRVANE.INI", {}},
    {{"set", "Main", "K", "a\n[Other]"}, 1, "", "Unable to write to KRVANE.INI", {}},
    {{}, 2, "", "Try 'korvane-cli config", {}},
    {{"fetch", "Main", "K"}, 2, "", "Try 'korvane-cli config", {}},
    {{"get", "Main"}, 2, "", "Try 'korvane-cli config", {}},
    {{"get", "Main", "K", "extra"}, 2, "", "Try 'korvane-cli config", {}},
    {{"get", "Main", "K", "--default"}, 2, "", "Try 'korvane-cli config", {}},
    {{"get-int", "Main", "K", "--default", "ten"}, 2, "", "Try 'korvane-cli config", {}},
    {{"set", "Main", "K"}, 2, "", "Try 'korvane-cli config", {}},
    {{"remove", "Main"}, 2, "", "Try 'korvane-cli config", {}},
};

TEST_F(ConfigCommandTest, ReadsWritesAndRemovesKeys) {
    for (const ConfigCase& item : kConfigCases) {
        std::string trace = "config";
        for (const std::string& argument : item.arguments)
            trace += " '" + argument + "'";
        SCOPED_TRACE(trace);
        // Written again for each case, since a set or remove earlier in the table changes the
        // file.
        korvane::test::writeFileText(file_, kStored);
        const korvane::test::ProgramResult run = config(item.arguments, file_);
        EXPECT_EQ(run.exitCode, item.status);
        EXPECT_EQ(run.out, item.out);
        // An empty errContains is found at position 0, so cases that expect no error text pass
        // whatever is written.
        EXPECT_NE(run.err.find(item.errContains), std::string::npos) << run.err;
        EXPECT_EQ(korvane::test::readFileText(file_), item.fileAfter.value_or(kStored));
    }
}

TEST_F(ConfigCommandTest, MissingFileAndFailedWrites) {
    const fs::path missing = folder_ / "new" / "krvane.ini";
    EXPECT_EQ(config({"get", "Main", "K", "--default", "d"}, missing).out, "d\n");
    // Reading with a default creates neither the file nor its folder; the set below creates both.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(config({"set", "Main", "K", "v"}, missing).exitCode, 0);
    EXPECT_EQ(korvane::test::readFileText(missing), "[Main]\nK=v\n");

    // A regular file where the folder should be: the write cannot be done.
    korvane::test::writeFileText(folder_ / "plain", "x");
    const korvane::test::ProgramResult run =
        config({"set", "Main", "K", "v"}, folder_ / "plain" / "krvane.ini");
    EXPECT_EQ(run.exitCode, 1);
    // rfind from position 0 returns 0 only when err starts with the prefix; the system's reason
    // after it is not compared.
    EXPECT_EQ(run.err.rfind("korvane-cli: Unable to write to KRVANE.INI (" +
                                (folder_ / "plain" / "krvane.ini").string() + ": ",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(korvane::test::readFileText(folder_ / "plain"), "x");
}

}  // namespace
