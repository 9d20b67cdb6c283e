// The install without a display: its command line, and the run with every box on the
// console, in this process against drives of our own.
#include "setup/command_line.h"
#include "setup/unattended_install.h"
#include "tests/setup/ui/installer_fixture.h"

#include <algorithm>
#include <sstream>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;
using setup::CommandLine;

// Each row is one command line with the whole result expected of it. A bad line is judged by its
// exact message, and its `dir`, `verbose` and `uninstall` must be empty or false even when valid
// options came before the mistake.
TEST(CommandLine, OptionsAreReadOrTheLineIsBad) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Mode mode;
        std::optional<std::string> dir;
        bool verbose;
        std::string problem;
        // The default lets the rows that have nothing to do with uninstalling leave this field
        // out.
        std::optional<std::string> uninstall = {};
    };
    using Mode = CommandLine::Mode;
    // The rows fix which rule wins. `--help` beats `--unattended`, but an unknown option beats
    // `--help`. A value may follow its option or be joined to it by an equals sign, and an empty
    // one counts as missing. An option is not taken as the value of the one before it, so
    // `--uninstall --unattended` lacks a name, while the joined `--uninstall=-odd` gives a name
    // that begins with a dash.
    const Case cases[] = {
        {{}, Mode::Wizard, {}, false, ""},
        {{"--unattended"}, Mode::Unattended, {}, false, ""},
        {{"--unattended", "--dir", R"(D:\Tools\A B)", "--verbose"},
         Mode::Unattended,
         R"(D:\Tools\A B)",
         true,
         ""},
        {{"--verbose", "--dir=C:\\x", "--unattended"}, Mode::Unattended, "C:\\x", true, ""},
        {{"--help"}, Mode::Help, {}, false, ""},
        {{"--unattended", "--help"}, Mode::Help, {}, false, ""},
        {{"--bogus"}, Mode::Bad, {}, false, "unknown option '--bogus'"},
        {{"-h"}, Mode::Bad, {}, false, "unknown option '-h'"},
        {{"Setup.lst"}, Mode::Bad, {}, false, "unexpected argument 'Setup.lst'"},
        {{"--unattended", "--dir"}, Mode::Bad, {}, false, "option '--dir' needs a folder"},
        {{"--unattended", "--dir="}, Mode::Bad, {}, false, "option '--dir' needs a folder"},
        {{"--unattended", "--dir", "C:\\a", "--dir=C:\\b"},
         Mode::Bad,
         {},
         false,
         "option '--dir' given twice"},
        {{"--unattended", "--unattended"},
         Mode::Bad,
         {},
         false,
         "option '--unattended' given twice"},
        {{"--dir", "C:\\a"}, Mode::Bad, {}, false, "option '--dir' needs '--unattended'"},
        {{"--verbose"}, Mode::Bad, {}, false, "option '--verbose' needs '--unattended'"},
        {{"--help", "--bogus"}, Mode::Bad, {}, false, "unknown option '--bogus'"},
        {{"--uninstall", "Velto Pro"}, Mode::Wizard, {}, false, "", "Velto Pro"},
        {{"--unattended", "--uninstall=-odd"}, Mode::Unattended, {}, false, "", "-odd"},
        {{"--uninstall", "Tool", "--unattended"}, Mode::Unattended, {}, false, "", "Tool"},
        {{"--uninstall"}, Mode::Bad, {}, false, "option '--uninstall' needs the name of a product"},
        {{"--uninstall="},
         Mode::Bad,
         {},
         false,
         "option '--uninstall' needs the name of a product"},
        {{"--uninstall", "--unattended"},
         Mode::Bad,
         {},
         false,
         "option '--uninstall' needs the name of a product"},
        {{"--uninstall", "A", "--uninstall", "B"},
         Mode::Bad,
         {},
         false,
         "option '--uninstall' given twice"},
        {{"--uninstall", "A", "--unattended", "--dir", "C:\\a"},
         Mode::Bad,
         {},
         false,
         "option '--dir' does not go with '--uninstall'"},
        {{"--uninstall", "A", "--unattended", "--verbose"},
         Mode::Bad,
         {},
         false,
         "option '--verbose' does not go with '--uninstall'"},
        {{"--uninstall", "A", "extra"}, Mode::Bad, {}, false, "unexpected argument 'extra'"},
    };
    for (const auto& c : cases) {
        // The arguments joined by blanks name the failing row in the test's output, as the rows
        // have no names of their own.
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        const CommandLine command = setup::ParseCommandLine(c.arguments);
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.dir, c.dir);
        EXPECT_EQ(command.verbose, c.verbose);
        EXPECT_EQ(command.problem, c.problem);
        EXPECT_EQ(command.uninstall, c.uninstall);
    }
}

// Runs the install within the test's process and catches what it would print in two streams. The
// drives, the package folder and the record of boxes shown come from the fixture.
class UnattendedInstallTest : public InstallerFixture {
protected:
    // Runs the install from the package folder P: with the arguments given after
    // --unattended.
    int Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "--unattended");
        const CommandLine command = setup::ParseCommandLine(arguments);
        // An ASSERT cannot be used in a function that returns a value, so a line that fails to
        // parse is reported with its problem and the install is still called.
        EXPECT_EQ(command.mode, CommandLine::Mode::Unattended) << command.problem;
        return setup::InstallUnattended(command, "P:\\", out, errors);
    }

    // Only Tool.exe has the 1 that asks for a shortcut. The required size is passed as text, so a
    // test can put a number such as 1e30 in the list. Calling this again writes both sources anew.
    void WriteToolPackage(const std::string& requiredBytes = "1000") {
        WriteList("2", {"tool.exe,Tool.exe,1,0", "readme.txt,ReadMe.txt,0,0"}, requiredBytes);
        WritePackageFile("tool.exe", "program");
        WritePackageFile("readme.txt", "text");
    }

    // Both streams gather text over all runs of one test; a test that runs the install more than
    // once empties `errors` before each further check.
    std::ostringstream out;
    std::ostringstream errors;
};

TEST_F(UnattendedInstallTest, InstallsIntoTheDefaultDestinationMakingItAndSaysNothing) {
    WriteToolPackage();

    // No folder is given and none has been made, so the run must take the default destination and
    // create it without a question.
    EXPECT_EQ(Run({}), setup::kInstalled);

    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/Tool.exe")), "program");
    EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/ReadMe.txt")), "text");
    // Installing moves the file: after a run that succeeds, its source is gone from the package.
    EXPECT_FALSE(stdfs::exists(PackageFile("tool.exe")));
    EXPECT_TRUE(stdfs::is_regular_file(OnC("WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk")));
    // The menu entry's file name is built from product and program in lower case, here Tool and
    // Tool.exe.
    EXPECT_TRUE(stdfs::is_regular_file(Applications() / "dravo-tool-tool.exe.desktop"));
    EXPECT_EQ(dialogs.Shown().size(), 0u) << "no box reaches the display";
}

TEST_F(UnattendedInstallTest, VerboseNamesEachInstalledFileInTheGivenFolder) {
    WriteToolPackage();

    // The folder holds a blank and is passed as one argument, so it must come through whole.
    EXPECT_EQ(Run({"--dir", R"(C:\Apps\My Tool)", "--verbose"}), setup::kInstalled);

    EXPECT_EQ(errors.str(), "");
    // One line for each file, in the order of the list and as a path on drive C:, not as the
    // host's path. The read-me is named too, though it gets no shortcut.
    EXPECT_EQ(out.str(), "C:\\Apps\\My Tool\\Tool.exe\nC:\\Apps\\My Tool\\ReadMe.txt\n");
    EXPECT_EQ(ContentOf(OnC("Apps/My Tool/Tool.exe")), "program");
}

TEST_F(UnattendedInstallTest, AFailedCheckIsOneLineAndNothingIsInstalled) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string requiredBytes;
        std::string errors;
    };
    // The position in the message counts from 1: in `C:\a?b` the question mark is the fifth
    // character. The last case gives only the start of its message, because the rest depends on
    // the disk the test runs on.
    const Case cases[] = {
        {"a drive that is not there",
         {"--dir", R"(Q:\Tool)"},
         "1000",
         "setup: Drive (Q: ) Does Not Exist If This Drive Is Removable, Make Sure It Is "
         "Inserted\n"},
        {"a forbidden character",
         {"--dir", R"(C:\a?b)"},
         "1000",
         "setup: Invalid Char ('/' , '\"' , '?' , '|' , '<' , '>') in position 5 of Path "
         "Name\n"},
        {"too little room", {}, "1e30", "setup: Not Enough Space On Selected Destination (Need: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.str("");
        // The list is written anew for each case, since the required size differs from case to
        // case.
        WriteToolPackage(c.requiredBytes);

        EXPECT_EQ(Run(c.arguments), setup::kInstallFailed);

        const std::string told = errors.str();
        EXPECT_TRUE(told.starts_with(c.errors)) << told;
        // Exactly one line break, at the end. The wizard's box breaks the space message before
        // "(Need: ", so the console must have joined its lines with a blank.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_TRUE(stdfs::exists(PackageFile("tool.exe")));
        // The checks come before anything is written: not even the top folder of the default
        // destination may be there.
        EXPECT_FALSE(stdfs::exists(OnC("Program Files")));
    }
}

TEST_F(UnattendedInstallTest, AFailedRunTellsWhyAndThenTheFailurePage) {
    struct Case {
        const char* name;
        std::string countLine;
        std::vector<std::string> entries;
        std::string errors;
    };
    const std::string failurePage = "setup: Installation Failed! Copy Process Was Aborted. "
                                    "ReStart Install Program To Install Tool.\n";
    // In the first case the missing source stands before the read-me, so a run that went on after
    // the error would install the read-me and be caught below. In the second the blank after the 5
    // is enough to make the count invalid, and no entry is reached.
    const Case cases[] = {
        {"a missing source is answered Abort",
         "2",
         {"gone.exe,Gone.exe,0,0", "readme.txt,ReadMe.txt,0,0"},
         "setup: Error (2) Could Not Open File: P:\\gone.exe\n" + failurePage},
        {"a count line that is no number",
         "5 ",
         {"readme.txt,ReadMe.txt,0,0"},
         "setup: '5 ' is not a valid integer value\n" + failurePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.str("");
        WriteList(c.countLine, c.entries);
        WritePackageFile("readme.txt", "text");

        EXPECT_EQ(Run({}), setup::kInstallFailed);

        // Compared as a whole, which also fixes the order: first the reason, then the text of the
        // failure page on one line.
        EXPECT_EQ(errors.str(), c.errors);
        EXPECT_FALSE(stdfs::exists(OnC("Program Files/Dravo/Tool/ReadMe.txt")))
            << "the run stopped before the readme";
    }
}

// No list has been written to P:, so the first run finds a package folder without one. The second
// is given no package folder at all and must end with the same message.
TEST_F(UnattendedInstallTest, WithoutAListThereIsNothingToInstall) {
    EXPECT_EQ(Run({}), setup::kInstallFailed);
    EXPECT_EQ(errors.str(), "setup: Error Reading Setup.Lst File, Setup Aborted\n");

    errors.str("");
    const CommandLine command = setup::ParseCommandLine({"--unattended"});
    // Called directly because `Run` always passes P: as the package folder.
    EXPECT_EQ(setup::InstallUnattended(command, std::nullopt, out, errors), setup::kInstallFailed);
    EXPECT_EQ(errors.str(), "setup: Error Reading Setup.Lst File, Setup Aborted\n");
}

} // namespace
} // namespace setup_test
