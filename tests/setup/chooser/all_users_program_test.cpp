// setup --all-users run as a script runs it: an install and uninstall for every user of the
// machine keep to the system's folders (a system of the test's own, which OLVANE_SYSTEM_ROOT
// names), leave every user's home alone, and are root's alone.
#include "tests/setup/chooser/folder_snapshot.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;

constexpr uid_t kNobody = 65534;

class AllUsersProgramTest : public InstallerFixture {
protected:
    AllUsersProgramTest() {
        stdfs::copy_file(testing_support::built::kSetupProgram, PackageFile("setup"));
        for (const char* folder : {"system", "home", "data"})
            stdfs::create_directories(root / folder);
        testing_support::WriteFile(root / "home/.profile", "the user's own");
        stdfs::permissions(system(), stdfs::perms::owner_all | stdfs::perms::group_read |
                                         stdfs::perms::group_exec | stdfs::perms::others_read |
                                         stdfs::perms::others_exec);
        WriteList("2", {"tool.exe,Tool.exe,1,0", "readme.txt,Read Me.txt,0,0"});
        WritePackageFile("tool.exe", "#!/bin/sh\n");
        WritePackageFile("readme.txt", "text");
    }

    stdfs::path system() const { return root / "system"; }
    stdfs::path InSystem(const std::string& relative) const { return system() / relative; }

    // As sudo -E would leave it: the caller's HOME and XDG_DATA_HOME, no drive map of its
    // own, and the test's system in place of the real one.
    QProcessEnvironment Environment(const stdfs::path& systemRoot) const {
        QProcessEnvironment environment = HeadlessEnvironment(cDrive, package, root / "data");
        environment.remove(QStringLiteral("OLVANE_DRIVES"));
        environment.insert(QStringLiteral("HOME"),
                           QString::fromStdString((root / "home").string()));
        environment.insert(QStringLiteral("OLVANE_SYSTEM_ROOT"),
                           QString::fromStdString(systemRoot.string()));
        return environment;
    }

    ProcessResult RunSetup(const QStringList& arguments) {
        return RunProcess(PackageFile("setup"), arguments, Environment(system()));
    }
};

TEST_F(AllUsersProgramTest, AnInstallForAllUsersKeepsToTheSystemsFoldersAndRootsRecord) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "an install for all users is root's; this runs as another user";
    const FolderSnapshot home = SnapshotOf(root / "home");
    const FolderSnapshot data = SnapshotOf(root / "data");
    const stdfs::path driveC = InSystem("opt/Olvane/drive_c");
    const stdfs::path applications = InSystem("usr/local/share/applications");
    const stdfs::path record = InSystem("var/lib/dravo-setup/products/Tool/record");

    const ProcessResult installed = RunSetup({"--unattended", "--all-users"});

    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    EXPECT_EQ(installed.errors, "");
    EXPECT_EQ(ContentOf(driveC / "Program Files/Dravo/Tool/Tool.exe"), "#!/bin/sh\n");
    EXPECT_TRUE(
        stdfs::is_regular_file(driveC / "WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk"))
        << "the shortcut goes to the shared Start Menu";
    EXPECT_TRUE(stdfs::is_regular_file(applications / "dravo-tool-tool.exe.desktop"));
    const auto uninstallEntry = ContentOf(applications / "dravo-tool--uninstall.desktop");
    ASSERT_TRUE(uninstallEntry);
    EXPECT_NE(uninstallEntry->find(R"("--uninstall" "Tool" "--all-users")"), std::string::npos)
        << *uninstallEntry;
    struct stat recordInfo {};
    ASSERT_EQ(::stat(record.c_str(), &recordInfo), 0);
    EXPECT_EQ(recordInfo.st_uid, 0u);
    EXPECT_EQ(recordInfo.st_mode & 0777, 0600u);
    EXPECT_TRUE(stdfs::is_regular_file(InSystem("var/lib/dravo-setup/products/Tool/setup")));
    EXPECT_EQ(SnapshotOf(root / "home"), home) << "the install touched the caller's home";
    EXPECT_EQ(SnapshotOf(root / "data"), data) << "the install touched the caller's data";

    // The user's own products are another list: this one is not among them.
    const ProcessResult asUser = RunSetup({"--uninstall", "Tool", "--unattended"});
    EXPECT_EQ(asUser.exitCode, 2) << asUser.errors;
    EXPECT_TRUE(stdfs::exists(driveC / "Program Files/Dravo/Tool/Tool.exe"));

    // A record that is not root's alone lists nothing to remove.
    ASSERT_EQ(::chown(record.c_str(), kNobody, kNobody), 0);
    const ProcessResult forged = RunSetup({"--uninstall", "Tool", "--unattended", "--all-users"});
    EXPECT_EQ(forged.exitCode, 1);
    EXPECT_TRUE(forged.errors.starts_with("setup: Error (5) Could Not Read Install Record: " +
                                          record.string()))
        << forged.errors;
    EXPECT_TRUE(stdfs::exists(driveC / "Program Files/Dravo/Tool/Tool.exe"));
    ASSERT_EQ(::chown(record.c_str(), 0, 0), 0);

    const ProcessResult removed = RunSetup({"--uninstall", "Tool", "--unattended", "--all-users"});

    EXPECT_EQ(removed.exitCode, 0) << removed.errors;
    EXPECT_EQ(removed.errors, "");
    EXPECT_FALSE(stdfs::exists(driveC / "Program Files/Dravo/Tool"));
    EXPECT_FALSE(stdfs::exists(applications / "dravo-tool-tool.exe.desktop"));
    EXPECT_FALSE(stdfs::exists(applications / "dravo-tool--uninstall.desktop"));
    EXPECT_FALSE(stdfs::exists(record));
    EXPECT_EQ(SnapshotOf(root / "home"), home) << "the uninstall touched the caller's home";
    EXPECT_EQ(SnapshotOf(root / "data"), data) << "the uninstall touched the caller's data";
}

// Anyone but root is refused before anything is read or written, whatever is asked.
TEST_F(AllUsersProgramTest, AnyoneButRootIsRefusedBeforeAnythingIsWritten) {
    // Root runs the program as nobody, who must reach it and its package.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        stdfs::permissions(root.Path(), stdfs::perms::others_read | stdfs::perms::others_exec,
                           stdfs::perm_options::add);
        for (const stdfs::path& folder : {package, root / "home", root / "data"})
            stdfs::permissions(folder, stdfs::perms::all);
    }
    const QStringList cases[] = {
        {"--unattended", "--all-users"},
        {"--unattended", "--all-users", "--dry-run"},
        {"--uninstall", "Tool", "--unattended", "--all-users"},
        {"--uninstall", "Tool", "--all-users"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const FolderSnapshot before = SnapshotOf(root.Path());
        QStringList command = arguments;
        stdfs::path runner = PackageFile("setup");
        if (asRoot) {
            command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                  QString::fromStdString(runner.string())} +
                      arguments;
            runner = "/usr/bin/setpriv";
        }

        const ProcessResult result = RunProcess(runner, command, Environment(system()));

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, "setup: --all-users installs and uninstalls for every user of "
                                 "this machine, which only root may do; run it as root\n");
        EXPECT_EQ(SnapshotOf(root.Path()), before);
    }
}

// A folder standing in for the system's is honoured only where no one but root could have
// put anything in it: otherwise the run stops before it reads or writes anything.
TEST_F(AllUsersProgramTest, ASystemFolderThatIsNotRootsAloneIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "an install for all users is root's; this runs as another user";
    stdfs::create_directories(root / "open");
    stdfs::permissions(root / "open", stdfs::perms::all);
    stdfs::create_directories(root / "nobodys");
    ASSERT_EQ(::chown((root / "nobodys").c_str(), kNobody, kNobody), 0);
    stdfs::create_directories(root / "nobodys/inner");
    stdfs::create_symlink(system(), root / "link");
    const std::pair<stdfs::path, std::string> cases[] = {
        {root / "open", (root / "open").string() + " may be written by others than root"},
        {root / "nobodys", (root / "nobodys").string() + " does not belong to root"},
        {root / "nobodys/inner", (root / "nobodys").string() + " does not belong to root"},
        {root / "link", (root / "link").string() + " is a link or not a folder"},
        {"relative/system", "relative/system is not an absolute path"},
    };
    for (const auto& [folder, why] : cases) {
        SCOPED_TRACE(folder.string());
        const FolderSnapshot before = SnapshotOf(root.Path());

        const ProcessResult result =
            RunProcess(PackageFile("setup"), {"--unattended", "--all-users"}, Environment(folder));

        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.errors, "setup: OLVANE_SYSTEM_ROOT is not honoured: " + why + "\n");
        EXPECT_EQ(SnapshotOf(root.Path()), before);
    }
}

// The wizard does not install for all users: a window run as root on a user's display is
// not something to ask for.
TEST_F(AllUsersProgramTest, TheWizardDoesNotInstallForAllUsers) {
    const FolderSnapshot before = SnapshotOf(root.Path());

    const ProcessResult result = RunSetup({"--all-users"});

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errors.starts_with(
        "setup: option '--all-users' needs '--unattended' or '--uninstall'\nUsage: setup"))
        << result.errors;
    EXPECT_EQ(SnapshotOf(root.Path()), before);
}

} // namespace
} // namespace setup_test
