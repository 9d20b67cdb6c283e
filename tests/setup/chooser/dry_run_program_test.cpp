// setup --unattended --dry-run run as a script runs it: what it tells, and that it leaves
// every folder it looks at as it found it.
#include "tests/setup/chooser/folder_snapshot.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

#include <algorithm>
#include <regex>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;

// `text` with the free space it names blanked out: other programs change it between two runs.
std::string WithoutFreeSpace(const std::string& text) {
    // Every match runs from "Found: " to the next closing parenthesis, so "Found: 812)" becomes
    // "Found: ...)". Text without a match comes back unchanged, which lets errors of other kinds
    // pass through the same comparison.
    return std::regex_replace(text, std::regex("Found: [^)]*\\)"), "Found: ...)");
}

class DryRunProgramTest : public InstallerFixture {
protected:
    // The program runs as a copy inside the package folder, so a snapshot of `root` covers its own
    // file too. copy_file throws if the copy already exists.
    DryRunProgramTest() {
        stdfs::copy_file(testing_support::built::kSetupProgram, PackageFile("setup"));
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = HeadlessEnvironment(cDrive, package, root / "data");
        // HOME points below `root`, so whatever a run writes there shows in the snapshot. The
        // folder itself is not made here; a case that needs it makes it.
        environment.insert(QStringLiteral("HOME"),
                           QString::fromStdString((root / "home").string()));
        return environment;
    }

    // Uses the standard environment; a case that changes a variable calls RunProcess itself.
    ProcessResult RunSetup(QStringList arguments) {
        return RunProcess(PackageFile("setup"), arguments, Environment());
    }

    // A dry run, which must leave the drives, the package, the data folder and the home
    // folder (all below `root`) exactly as they were.
    ProcessResult DryRun(QStringList arguments) {
        // `arguments` is this function's own copy, so the caller can pass the same list to a real
        // install afterwards.
        arguments << QStringLiteral("--unattended") << QStringLiteral("--dry-run");
        const FolderSnapshot before = SnapshotOf(root.Path());
        ProcessResult result = RunSetup(arguments);
        EXPECT_EQ(SnapshotOf(root.Path()), before) << "the dry run wrote something";
        return result;
    }

    // The entries cover the kinds of target: "tool.exe,Tool.exe,1,0" goes to the product folder
    // with a shortcut, the 2 of lib.dll means the system folder, and "3D:\Shared" names the folder
    // D:\Shared. The byte count and the count line are texts, so that a case can give "1.5E15" or
    // "four".
    void WriteToolPackage(const std::string& requiredBytes = "1000",
                          const std::string& countLine = "4") {
        WriteList(countLine,
                  {"tool.exe,Tool.exe,1,0", "readme.txt,Read Me.txt,0,0", "lib.dll,lib.dll,0,2",
                   "extra.txt,extra.txt,0,3D:\\Shared"},
                  requiredBytes);
        // Each file holds its own name as content.
        for (const char* name : {"tool.exe", "readme.txt", "lib.dll", "extra.txt"})
            WritePackageFile(name, name);
    }

    std::string Host(const std::string& relative) const { return (root / relative).string(); }
};

// Where each thing would go, on the drives and on this machine, with what lies there already.
TEST_F(DryRunProgramTest, TellsWhereEachThingWouldGoAndWritesNothing) {
    WriteToolPackage();
    // The older lib.dll makes its line end in "replacing the file there", where the others end in
    // "new".
    stdfs::create_directories(OnC("WINDOWS/SYSTEM"));
    testing_support::WriteFile(OnC("WINDOWS/SYSTEM/lib.dll"), "an older lib");
    stdfs::create_directories(root / "home");
    stdfs::create_directories(root / "d");
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("OLVANE_DRIVES"),
                       QString::fromStdString("C=" + cDrive.string() + ";D=" + Host("d") +
                                              ";P=" + package.string() + ";Z=/"));
    // Taken after the last folder is made, or the test's own preparations would count as changes.
    const FolderSnapshot before = SnapshotOf(root.Path());

    const ProcessResult result =
        RunProcess(PackageFile("setup"), {"--unattended", "--dry-run"}, environment);

    EXPECT_EQ(SnapshotOf(root.Path()), before) << "the dry run wrote something";
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The free space differs from run to run, so the first line is checked by its start only and
    // then dropped; the rest must match exactly, in order.
    std::vector<std::string> lines = LinesOf(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("space: need 1000 bytes, found ")) << lines[0];
    lines.erase(lines.begin());
    const std::string c = Host("c");
    // A folder is told just before the first thing that goes into it, and once only: readme.txt
    // follows tool.exe into the same folder without another folder line. WINDOWS and its SYSTEM
    // exist already, so neither is told as made, and c:\windows\system is found on the host as
    // WINDOWS/SYSTEM despite the other case. The record, the uninstaller and its menu entry come
    // last.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"(make folder C:\Program Files\ ()" + c + "/Program Files)",
            R"(make folder C:\Program Files\Dravo\ ()" + c + "/Program Files/Dravo)",
            R"(make folder C:\Program Files\Dravo\Tool\ ()" + c + "/Program Files/Dravo/Tool)",
            R"(install P:\tool.exe as C:\Program Files\Dravo\Tool\Tool.exe ()" + c +
                "/Program Files/Dravo/Tool/Tool.exe), new",
            R"(make folder C:\WINDOWS\Start Menu\ ()" + c + "/WINDOWS/Start Menu)",
            R"(make folder C:\WINDOWS\Start Menu\Programs\ ()" + c +
                "/WINDOWS/Start Menu/Programs)",
            R"(make folder C:\WINDOWS\Start Menu\Programs\Dravo\ ()" + c +
                "/WINDOWS/Start Menu/Programs/Dravo)",
            R"(make folder C:\WINDOWS\Start Menu\Programs\Dravo\Tool\ ()" + c +
                "/WINDOWS/Start Menu/Programs/Dravo/Tool)",
            R"(write shortcut C:\WINDOWS\Start Menu\Programs\Dravo\Tool\Tool.exe.lnk ()" + c +
                "/WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk)",
            "write menu entry " + Host("data/applications/dravo-tool-tool.exe.desktop"),
            R"(install P:\readme.txt as C:\Program Files\Dravo\Tool\Read Me.txt ()" + c +
                "/Program Files/Dravo/Tool/Read Me.txt), new",
            R"(install P:\lib.dll as c:\windows\system\lib.dll ()" + c +
                "/WINDOWS/SYSTEM/lib.dll), replacing the file there",
            R"(make folder D:\Shared\ ()" + Host("d") + "/Shared)",
            R"(install P:\extra.txt as D:\Shared\extra.txt ()" + Host("d") +
                "/Shared/extra.txt), new",
            "write record " + Host("data/dravo-setup/products/Tool/record"),
            "write uninstaller " + Host("data/dravo-setup/products/Tool/setup"),
            "write menu entry " + Host("data/applications/dravo-tool--uninstall.desktop"),
        }));
}

// A check that stops the install stops the dry run with the install's own line and status;
// so does a source the install could not open, at the entry where the install would stop.
TEST_F(DryRunProgramTest, StopsWhereTheInstallWouldStopWithItsLineAndStatus) {
    struct Case {
        const char* what;
        std::string requiredBytes;
        QStringList arguments;
        bool sourceMissing = false;
        std::string countLine = "4";
    };
    const Case cases[] = {
        {"not enough space", "1.5E15", {}},
        {"a drive that is not mapped", "1000", {"--dir", "Q:\\Tool"}},
        {"a forbidden character", "1000", {"--dir", "C:\\a|b"}},
        {"a missing source", "1000", {}, true},
        {"a count line that is no number", "1000", {}, false, "four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real install of the case before may have left files on C:, so each case starts with
        // an empty drive. Writing the package again also brings back a source that was removed or
        // moved away.
        stdfs::remove_all(cDrive);
        stdfs::create_directories(cDrive);
        WriteToolPackage(c.requiredBytes, c.countLine);
        // readme.txt is the second entry, so the run has passed tool.exe when it meets the gap.
        if (c.sourceMissing)
            stdfs::remove(PackageFile("readme.txt"));

        // The dry run goes first, because the install may change the drive and the package that
        // both must see alike.
        const ProcessResult dry = DryRun(c.arguments);
        const ProcessResult installed = RunSetup(QStringList(c.arguments) << "--unattended");

        EXPECT_EQ(dry.exitCode, 1);
        EXPECT_EQ(installed.exitCode, 1) << "the case must stop the install too";
        EXPECT_EQ(WithoutFreeSpace(dry.errors), WithoutFreeSpace(installed.errors));
        // Without this, two runs that both said nothing would count as equal.
        EXPECT_NE(dry.errors, "");
        // The record comes after all entries, so its line would show that the dry run went on past
        // the stop.
        EXPECT_EQ(dry.out.find("write record"), std::string::npos) << dry.out;
    }
}

// With no drive map given, the install makes the default drive C: in the data folder on its
// start; the dry run says so, makes nothing, and reads the free space where it would be.
TEST_F(DryRunProgramTest, TheDefaultDriveIsToldAsMadeNotMade) {
    WriteToolPackage();
    QProcessEnvironment environment = Environment();
    // With both variables gone, the default drive falls back to .local/share below HOME, which the
    // expected paths show.
    environment.remove(QStringLiteral("OLVANE_DRIVES"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    // The home folder is there beforehand, so the first folder told is .local inside it.
    stdfs::create_directories(root / "home");
    const FolderSnapshot before = SnapshotOf(root.Path());

    const ProcessResult result =
        RunProcess(PackageFile("setup"), {"--unattended", "--dry-run"}, environment);

    EXPECT_EQ(SnapshotOf(root.Path()), before) << "the dry run wrote something";
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    const std::string share = Host("home/.local/share");
    std::vector<std::string> lines = LinesOf(result.out);
    // One line for the space and seven compared below make eight; with fewer, begin() + 8 would
    // pass the end.
    ASSERT_GE(lines.size(), 8u) << result.out;
    EXPECT_TRUE(lines[0].starts_with("space: need 1000 bytes, found ")) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 8),
              (std::vector<std::string>{
                  "make folder " + Host("home/.local"),
                  "make folder " + share,
                  "make folder " + share + "/Olvane",
                  "make folder " + share + "/Olvane/drive_c",
                  "make folder " + share + "/Olvane/drive_c/WINDOWS",
                  "make folder " + share + "/Olvane/drive_c/WINDOWS/SYSTEM",
                  R"(make folder C:\Program Files\ ()" + share + "/Olvane/drive_c/Program Files)",
              }));
    // Without a P: in the map, the package is told through Z:, the host's root: /tmp/x/package
    // becomes Z:\tmp\x\package.
    std::string packageOnZ = "Z:" + package.string();
    std::replace(packageOnZ.begin(), packageOnZ.end(), '/', '\\');
    EXPECT_NE(result.out.find("install " + packageOnZ + "\\tool.exe as C:\\Program Files"),
              std::string::npos)
        << result.out;
}

// These runs go through RunSetup, since DryRun would add both options itself and so change the
// command line under test. A bad command line ends with status 2, where a stopped install gives 1.
TEST_F(DryRunProgramTest, ADryRunWithoutAnInstallIsABadCommandLine) {
    const std::pair<QStringList, std::string> cases[] = {
        {{"--dry-run"}, "setup: option '--dry-run' needs '--unattended'"},
        {{"--uninstall", "Tool", "--dry-run"},
         "setup: option '--dry-run' does not go with '--uninstall'"},
        {{"--unattended", "--dry-run", "--dry-run"}, "setup: option '--dry-run' given twice"},
    };
    for (const auto& [arguments, firstLine] : cases) {
        SCOPED_TRACE(firstLine);
        const FolderSnapshot before = SnapshotOf(root.Path());
        const ProcessResult result = RunSetup(arguments);

        EXPECT_EQ(result.exitCode, 2);
        ASSERT_FALSE(LinesOf(result.errors).empty());
        // Only the first line is compared; more text may follow it.
        EXPECT_EQ(LinesOf(result.errors)[0], firstLine);
        EXPECT_EQ(SnapshotOf(root.Path()), before);
    }
}

} // namespace
} // namespace setup_test
