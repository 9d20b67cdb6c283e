// The real setup program installing with no display at all, run as a child process the
// way a script runs it.
#include "setup/record/record_store.h"
#include "tests/platform/shell/desktop_file_tools.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;

// Each test runs the setup program from the package folder as a child process, then looks at its
// status, its two output streams and the files it left. Nothing passes between test and program
// except the command line, the environment and the disk.
class UnattendedProgramTest : public InstallerFixture {
protected:
    // setup beside the list in the package folder, as a product ships it.
    UnattendedProgramTest() {
        // copy_file throws if the target exists, so the package folder must not hold a file named
        // setup yet.
        stdfs::copy_file(testing_support::built::kSetupProgram, PackageFile("setup"));
    }

    ProcessResult RunSetup(const QStringList& arguments) {
        return RunProcess(PackageFile("setup"), arguments,
                          HeadlessEnvironment(cDrive, package, root / "data"));
    }
};

TEST_F(UnattendedProgramTest, HelpPrintsTheUsage) {
    const ProcessResult result = RunSetup({QStringLiteral("--help")});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: setup [--unattended [--dir WINDOWS-PATH] "
                                       "[--verbose] [--log FILE]]\n"))
        << result.out;
    EXPECT_NE(result.out.find("\n       setup --uninstall PRODUCT [--unattended] [--log FILE]\n"
                              "       setup --list\n"
                              "       setup --verify PRODUCT\n"),
              std::string::npos)
        << result.out;
    // Usage that was asked for goes to standard output with status 0; after a bad command line it
    // goes to standard error with status 2.
    EXPECT_EQ(result.errors, "");
}

// The install leaves the product's own copy of setup, which the uninstall entry runs: the
// whole program, still able to run once the package folder is thrown away.
TEST_F(UnattendedProgramTest, TheInstallLeavesAWholeCopyOfSetupThatRunsWithoutThePackage) {
    WriteList("1", {"readme.txt,Read Me.txt,1,0"});
    WritePackageFile("readme.txt", "text");

    const ProcessResult installed = RunSetup({QStringLiteral("--unattended")});

    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    // The record is read in the test's own process although the child wrote it, so both must
    // resolve to the same data folder.
    const setup::record::LoadedRecord loaded = setup::record::LoadRecord("Tool");
    ASSERT_TRUE(loaded.record) << loaded.problem;
    const std::string copy = loaded.record->uninstaller;
    EXPECT_EQ(copy, setup::record::UninstallerFile("Tool"));
    // The comparison is with the built program itself, byte for byte, so a copy cut short fails
    // here even if it could still start.
    EXPECT_EQ(testing_support::ReadFile(copy),
              testing_support::ReadFile(testing_support::built::kSetupProgram));
    // The environment below still maps P: to the removed folder, so the copy has to start although
    // that drive leads nowhere.
    stdfs::remove_all(package);
    const ProcessResult help = RunProcess(copy, {QStringLiteral("--help")},
                                          HeadlessEnvironment(cDrive, package, root / "data"));
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_TRUE(help.out.starts_with("Usage: setup")) << help.out;
}

TEST_F(UnattendedProgramTest, ABadCommandLineEndsWithStatus2AndTheUsage) {
    // Each case pairs the arguments with the whole first line expected, not just a part of it. The
    // last two hold known options that lack the option they depend on, and the second ends before
    // the value its option needs.
    const std::pair<QStringList, std::string> cases[] = {
        {{QStringLiteral("--bogus")}, "setup: unknown option '--bogus'"},
        {{QStringLiteral("--unattended"), QStringLiteral("--dir")},
         "setup: option '--dir' needs a folder"},
        {{QStringLiteral("--verbose")}, "setup: option '--verbose' needs '--unattended'"},
        {{QStringLiteral("--log"), QStringLiteral("setup.log")},
         "setup: option '--log' needs '--unattended' or '--uninstall'"},
    };
    for (const auto& [arguments, firstLine] : cases) {
        SCOPED_TRACE(firstLine);
        const ProcessResult result = RunSetup(arguments);

        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // Guards the [0] below; a failure here leaves the whole test, so later cases do not run.
        ASSERT_FALSE(LinesOf(result.errors).empty());
        EXPECT_EQ(LinesOf(result.errors)[0], firstLine);
        EXPECT_NE(result.errors.find("Usage: setup"), std::string::npos);
    }
}

// An installer in a folder whose Windows name would not be faithful installs from its own
// list and its own files: neither through a name Windows refuses, nor from the other folder
// that a backslash in its name would make its Windows name mean, whose list names another
// file. Where no drive letter is left to stand for such a folder, it says so, naming it.
TEST_F(UnattendedProgramTest, AFolderWithoutAFaithfulWindowsNameInstallsItsOwnList) {
    // The drive map makes Z: the root, so a Windows path to the folder named `pkg\sub` would read
    // as this one, `sub` inside `pkg`. Its list installs a product called Other, which makes a
    // mix-up visible.
    const stdfs::path meant = root / "pkg/sub";
    stdfs::create_directories(meant);
    testing_support::WriteFile(meant / "Setup.lst",
                               "Other\r\nVersion 1\r\n1000\r\n1\r\nother.txt,Other.txt,0,0\r\n");
    testing_support::WriteFile(meant / "other.txt", "another package");
    // The first name holds a colon and a question mark, which Windows refuses. The second is a
    // single Linux folder name with a backslash in it, not two levels.
    const stdfs::path folders[] = {root / "Tool: v2 (beta?)", root / "pkg\\sub"};
    for (const stdfs::path& folder : folders) {
        SCOPED_TRACE(folder.string());
        // Clears what the previous round installed, so that the checks below see only this
        // folder's run.
        stdfs::remove_all(OnC("Program Files/Dravo"));
        stdfs::create_directories(folder);
        // The backslash in the entry does separate folders: `sub\readme.txt` is the file
        // readme.txt in the folder sub written below.
        testing_support::WriteFile(folder / "Setup.lst",
                                   "Tool\r\nVersion 1\r\n1000\r\n1\r\nsub\\readme.txt,Read "
                                   "Me.txt,0,0\r\n");
        stdfs::create_directories(folder / "sub");
        // The text holds the folder's own path, so a file taken from another folder cannot match.
        testing_support::WriteFile(folder / "sub" / "readme.txt", "text of " + folder.string());
        stdfs::copy_file(testing_support::built::kSetupProgram, folder / "setup");

        // RunSetup would start the copy in the package folder; here the program has to lie beside
        // the list under test.
        const ProcessResult result =
            RunProcess(folder / "setup", {QStringLiteral("--unattended")},
                       HeadlessEnvironment(cDrive, package, root / "data"));

        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/Read Me.txt")),
                  "text of " + folder.string());
        EXPECT_FALSE(stdfs::exists(folder / "sub" / "readme.txt")) << "the source is moved";
        EXPECT_FALSE(stdfs::exists(OnC("Program Files/Dravo/Other")));
        EXPECT_EQ(ContentOf(meant / "other.txt"), "another package");
    }

    // A message that names a file there names the folder too.
    const stdfs::path folder = root / "Tool: v2 (beta?)";
    // Replaces the list from the loop with one whose only source does not exist; the setup program
    // copied there in the first round is used again.
    testing_support::WriteFile(folder / "Setup.lst",
                               "Tool\r\nVersion 1\r\n1000\r\n1\r\ngone.txt,Gone.txt,0,0\r\n");
    const ProcessResult missing = RunProcess(folder / "setup", {QStringLiteral("--unattended")},
                                             HeadlessEnvironment(cDrive, package, root / "data"));
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_FALSE(LinesOf(missing.errors).empty());
    // C:, P: and Z: are in the drive map, so the folder stands under a letter of its own, here Y:.
    // Such a letter means nothing to the user, hence the real path in brackets.
    EXPECT_EQ(LinesOf(missing.errors)[0],
              "setup: Error (2) Could Not Open File: Y:\\gone.txt (Y: is "
              "the folder " +
                  folder.string() + "/)");

    // Every letter taken: no drive can stand for the folder.
    const stdfs::path crowded = root / "Tool: v3";
    // This folder gets no Setup.lst, so the refusal has to come from the folder's name and not
    // from anything in a list.
    stdfs::create_directories(crowded);
    stdfs::copy_file(testing_support::built::kSetupProgram, crowded / "setup");
    std::string everyLetter = "C=" + cDrive.string() + ";P=" + package.string() + ";Z=/";
    // D to Y without P adds 21 letters to C, P and Z, which makes 24. A: and B: stay unmapped, and
    // the refusal expected below means that setup does not count them as free.
    for (char letter = 'D'; letter <= 'Y'; ++letter)
        if (letter != 'P')
            everyLetter += std::string(";") + letter + "=" + (root / "data").string();
    QProcessEnvironment environment = HeadlessEnvironment(cDrive, package, root / "data");
    // Replaces the three-drive map that HeadlessEnvironment put in.
    environment.insert(QStringLiteral("OLVANE_DRIVES"), QString::fromStdString(everyLetter));

    const ProcessResult refused =
        RunProcess(crowded / "setup", {QStringLiteral("--unattended")}, environment);

    EXPECT_EQ(refused.exitCode, 1);
    // The whole output is compared, so this message must stand alone, without the "Installation
    // Failed!" line that follows a failed copy.
    EXPECT_EQ(refused.errors, "setup: Error Reading Setup.Lst File, Setup Aborted The folder " +
                                  crowded.string() +
                                  "/ has no Windows name: it lies outside every drive, or a "
                                  "name in it holds a backslash or a character Windows "
                                  "refuses, and no drive letter is free to stand for it.\n");
}

TEST_F(UnattendedProgramTest, InstallsTheListWithoutADisplay) {
    // The two entries with 1 as their third value are the ones whose menu entries are checked at
    // the end.
    WriteList("3",
              {"tool.png,Tool.png,0,0", "tool.exe,Tool.exe,1,0", "readme.txt,Read Me.txt,1,0"});
    WritePackageFile("tool.png", "picture");
    WritePackageFile("tool.exe", "#!/bin/sh\n");
    stdfs::permissions(PackageFile("tool.exe"), stdfs::perms::owner_all);
    WritePackageFile("readme.txt", "text");

    const ProcessResult result =
        RunSetup({QStringLiteral("--unattended"), QStringLiteral("--verbose")});

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // With --verbose each installed file is told by its Windows path, in the order of the list.
    EXPECT_EQ(LinesOf(result.out), (std::vector<std::string>{
                                       R"(C:\Program Files\Dravo\Tool\Tool.png)",
                                       R"(C:\Program Files\Dravo\Tool\Tool.exe)",
                                       R"(C:\Program Files\Dravo\Tool\Read Me.txt)",
                                   }));
    EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/Tool.exe")), "#!/bin/sh\n");
    // Installing moves a source instead of copying it, so the package no longer has the file.
    EXPECT_FALSE(stdfs::exists(PackageFile("tool.exe")));
    EXPECT_TRUE(stdfs::is_regular_file(OnC("WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk")));
    // The entry's name is in lower case, and a space becomes an underscore with the character's
    // hex code: "Read Me.txt" gives read_20me.txt.
    for (const char* entry : {"dravo-tool-tool.exe.desktop", "dravo-tool-read_20me.txt.desktop"}) {
        SCOPED_TRACE(entry);
        auto validation = testing_support::ValidateDesktopFile(Applications() / entry);
        // An empty result means the validator could not be found; the test then fails instead of
        // skipping, so the check cannot drop out unnoticed.
        ASSERT_TRUE(validation) << "desktop-file-validate (desktop-file-utils) is not installed";
        EXPECT_EQ(validation->exitCode, 0) << validation->output;
    }
}

TEST_F(UnattendedProgramTest, AMissingSourceFailsWithStatus1AndTheFailurePage) {
    // The missing file comes first, so that the second entry shows whether the run went on after
    // the error.
    WriteList("2", {"gone.exe,Gone.exe,1,0", "readme.txt,ReadMe.txt,0,0"});
    WritePackageFile("readme.txt", "text");

    const ProcessResult result = RunSetup({QStringLiteral("--unattended")});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LinesOf(result.errors),
              (std::vector<std::string>{
                  R"(setup: Error (2) Could Not Open File: P:\gone.exe)",
                  "setup: Installation Failed! Copy Process Was Aborted. ReStart Install "
                  "Program To Install Tool.",
              }));
    // As a finished install moves its sources, the file still being here shows that the run
    // stopped before this entry.
    EXPECT_TRUE(stdfs::exists(PackageFile("readme.txt")));
}

TEST_F(UnattendedProgramTest, AFullDiskFailsWithStatus1AndTheFailurePage) {
    // The small file system lies over Program Files alone, so only the destination runs full,
    // while the package and the data folder keep their space.
    ScopedTmpfs smallDisk(OnC("Program Files"), "64k");
    if (!smallDisk.Failure().empty())
        GTEST_SKIP() << smallDisk.Failure();
    WriteList("1", {"big.bin,big.bin,0,0"});
    // 256 KiB against a disk of 64 KiB: the copy has to fail partway, after some of it could be
    // written.
    WritePackageFile("big.bin", std::string(256 * 1024, 'b'));

    const ProcessResult result =
        RunSetup({QStringLiteral("--unattended"), QStringLiteral("--verbose")});

    EXPECT_EQ(result.exitCode, 1);
    // With --verbose an installed file would have its line here, so a copy that broke off must not
    // be told as installed.
    EXPECT_EQ(result.out, "") << "nothing was installed";
    EXPECT_EQ(
        LinesOf(result.errors),
        (std::vector<std::string>{
            R"(setup: Error (112) Destination Full, Could Not Write: C:\Program Files\Dravo\Tool\big.bin)",
            "setup: Installation Failed! Copy Process Was Aborted. ReStart Install "
            "Program To Install Tool.",
        }));
    // The source may go only once its copy is complete; otherwise a full disk would cost the user
    // the file.
    EXPECT_TRUE(stdfs::exists(PackageFile("big.bin"))) << "the source stays";
}

} // namespace
} // namespace setup_test
