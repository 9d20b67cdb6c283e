/*
 * Runs the package script, checks what it makes, then installs from it and starts the installed
 * program. The script's result lies in one folder shared by the suite, and a case that changes or
 * installs a package first copies it into its own. One case clicks through the installer's pages,
 * another runs setup as an unattended child process. Both end by opening the installed hostprobe
 * on a virtual display and closing it, a step that is skipped where the machine lacks the socket
 * or the display.
 */
#include "setup/wizard_form.h"
#include "tests/platform/shell/desktop_file_tools.h"
#include "tests/platform/shell/lnkinfo_reader.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/desktop/x_session.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"
#include "tests/support/icmp_socket.h"

#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <optional>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;
using plat::ModalResult;
using plat::MsgDlgType;

// Runs the package script, as the package target does, into `folder` (the debug information
// beside it, in `folder`-debug); gives its output when it fails.
std::string MakePackage(const stdfs::path& folder) {
    QProcess cmake;
    // Merged, so that the text returned on failure includes what cmake wrote to its error channel.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // The definitions stand before -P because cmake needs them set before it runs the script.
    cmake.start(
        QString::fromUtf8(testing_support::built::kCmakeProgram),
        {QStringLiteral("-DPACKAGE_DIR=") + QString::fromStdString(folder.string()),
         QStringLiteral("-DDEBUG_DIR=") + QString::fromStdString(folder.string() + "-debug"),
         QStringLiteral("-DOBJCOPY=") + QString::fromUtf8(testing_support::built::kObjcopy),
         QStringLiteral("-DSTRIP=") + QString::fromUtf8(testing_support::built::kStrip),
         QStringLiteral("-DSETUP_PROGRAM=") +
             QString::fromUtf8(testing_support::built::kSetupProgram),
         QStringLiteral("-DHOSTPROBE_PROGRAM=") +
             QString::fromUtf8(testing_support::built::kHostprobeProgram),
         QStringLiteral("-DHOSTPROBE_ICON=") +
             QString::fromUtf8(testing_support::built::kHostprobeIcon),
         QStringLiteral("-DREADME=") + QString::fromUtf8(testing_support::built::kPackageReadme),
         QStringLiteral("-P"), QString::fromUtf8(testing_support::built::kPackageScript)});
    // waitForFinished is also false when cmake never started or ran longer than a minute.
    if (!cmake.waitForFinished(60000) || cmake.exitCode() != 0)
        return "package script failed: " + cmake.readAll().toStdString();
    // Empty text means success; the cases compare against it.
    return {};
}

bool IsExecutable(const stdfs::path& file) {
    return (stdfs::status(file).permissions() & stdfs::perms::owner_exec) != stdfs::perms::none;
}

// Starts `program` on a virtual X display and waits for its window, which hostprobe shows
// unless it cannot start; then closes the window as a person would, with the window
// manager's Alt+F4, and hostprobe must end cleanly.
void ExpectShowsItsWindowAndCloses(const stdfs::path& program) {
    // A skip or a failed assertion leaves only this function, not the case that called it, so the
    // cases call it last, after their own checks.
    const std::string noSocket = testing_support::WhyNoIcmpSocket();
    if (!noSocket.empty())
        GTEST_SKIP() << noSocket << ", so hostprobe would only say so";
    // Declared before the process, so the display is still there when the process object is
    // destroyed.
    const desktop_test::XSession x;
    if (!x.Problem().empty())
        GTEST_SKIP() << x.Problem();
    QProcess hostprobe;
    hostprobe.setProcessEnvironment(x.Environment());
    hostprobe.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(hostprobe.waitForStarted(60000)) << hostprobe.errorString().toStdString();
    // The wait also ends when hostprobe exits early, which saves the full waiting time; the state
    // check after it tells an early exit from a window that is up.
    const bool shown = desktop_test::WaitFor(
        [&] { return hostprobe.state() == QProcess::NotRunning || x.WindowInFront("Velto") != 0; });
    ASSERT_TRUE(shown && hostprobe.state() == QProcess::Running)
        << "hostprobe showed no window: " << hostprobe.readAllStandardError().toStdString();

    x.PressKey("alt+F4");
    if (!hostprobe.waitForFinished(60000)) {
        // Killed and waited for before FAIL returns, so no process is left on the display.
        hostprobe.kill();
        hostprobe.waitForFinished(60000);
        FAIL() << "closing its window did not end hostprobe";
    }
    // The exit code means something only after a normal exit, so a crash is checked for
    // separately.
    EXPECT_EQ(hostprobe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hostprobe.exitCode(), 0) << hostprobe.readAllStandardError().toStdString();
}

// The script runs once for the suite, and each case that installs takes a copy of what it
// made, since an install moves the package's files away.
class PackageTest : public InstallerFixture {
protected:
    static void SetUpTestSuite() {
        // Made() dereferences `made_`, so it may be called only between this line and the reset in
        // TearDownTestSuite.
        made_.emplace();
        // The failure is kept rather than asserted here, so that each case using the shared
        // package reports it with the script's output.
        madeFailure_ = MakePackage(Made());
    }
    static void TearDownTestSuite() { made_.reset(); }

    static stdfs::path Made() { return *made_ / "package"; }

    // This case's package folder becomes a copy of the suite's package.
    void CopyMadePackage() {
        // A failed assertion returns from this helper alone; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(madeFailure_, "");
        stdfs::copy(Made(), package, stdfs::copy_options::recursive);
    }

    static inline std::optional<testing_support::TempDir> made_;
    static inline std::string madeFailure_;
};

TEST_F(PackageTest, ThePackageIsMadeAfreshEachTime) {
    ASSERT_NO_FATAL_FAILURE(CopyMadePackage());
    // One file missing and one too many: the second run must restore the first and clear away the
    // other, which a script that only copied over the old folder would not do.
    stdfs::remove(package / "hostprobe");
    testing_support::WriteFile(package / "left over", "from an older package");

    ASSERT_EQ(MakePackage(package), "");

    for (const char* name : {"setup", "Setup.lst", "hostprobe", "hostprobe.png", "README.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(stdfs::is_regular_file(package / name));
    }
    EXPECT_TRUE(IsExecutable(package / "setup"));
    EXPECT_FALSE(stdfs::exists(package / "left over"));
}

// The programs go without their debug information, which waits beside the package: setup
// copies itself as the uninstaller, and a debugger finds the rest by the program's own link.
TEST_F(PackageTest, TheProgramsShipStrippedWithTheirDebugInformationAside) {
    ASSERT_EQ(madeFailure_, "");
    const struct {
        const char* name;
        const char* built;
    } shippedPrograms[] = {{"setup", testing_support::built::kSetupProgram},
                           {"hostprobe", testing_support::built::kHostprobeProgram}};
    for (const auto& shippedProgram : shippedPrograms) {
        SCOPED_TRACE(shippedProgram.name);
        const std::string shipped = testing_support::ReadFile(Made() / shippedProgram.name);
        EXPECT_LT(shipped.size(), stdfs::file_size(shippedProgram.built));
        const std::string debugFile = std::string(shippedProgram.name) + ".debug";
        // The "-debug" folder beside the package is the DEBUG_DIR that MakePackage passes to the
        // script.
        EXPECT_TRUE(stdfs::is_regular_file(Made().string() + "-debug/" + debugFile));
        EXPECT_NE(shipped.find(".gnu_debuglink"), std::string::npos);
        // The link section stores the debug file's name with a closing zero byte, so the search is
        // for "setup.debug" plus that byte. std::string counts its length, so the zero is part of
        // what is sought.
        EXPECT_NE(shipped.find(debugFile + '\0'), std::string::npos);
    }
}

TEST_F(PackageTest, SetupInstallsHostprobeWithItsShortcutAndTheInstalledProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(CopyMadePackage());
    // Read before the install, which moves the file out of the package.
    const std::string hostprobeBytes = testing_support::ReadFile(package / "hostprobe");
    StartSetup();
    ASSERT_EQ(State().ProductName, "Hostprobe");
    ClickNext();
    // The destination does not exist on this case's C:, so the installer asks whether to create
    // it, and the answer is Yes.
    dialogs.Expect(MsgDlgType::Confirmation,
                   R"(Dir (C:\Program Files\Dravo\Hostprobe) Doesn't Exist, Create)",
                   ModalResult::Yes);
    ClickNext();
    ClickNext();

    ASSERT_EQ(Heading(), "Installation Complete!");
    const stdfs::path installed = OnC("Program Files/Dravo/Hostprobe");
    EXPECT_EQ(ContentOf(installed / "hostprobe"), hostprobeBytes);
    EXPECT_TRUE(IsExecutable(installed / "hostprobe"));
    EXPECT_EQ(ContentOf(installed / "README.txt"),
              testing_support::ReadFile(testing_support::built::kPackageReadme));
    EXPECT_FALSE(stdfs::exists(package / "hostprobe")) << "the installer moves what it installs";
    EXPECT_TRUE(stdfs::exists(package / "setup"));
    const stdfs::path shortcut = OnC("WINDOWS/Start Menu/Programs/Dravo/Hostprobe/hostprobe.lnk");
    ASSERT_TRUE(stdfs::is_regular_file(shortcut));
    // Without lnkinfo the case ends here as skipped, the window step included; the installed files
    // have been checked by then.
    auto link = testing_support::ReadWithLnkinfo(shortcut);
    if (!link)
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    EXPECT_EQ(link->localPath, R"(C:\Program Files\Dravo\Hostprobe\hostprobe)");

    ExpectShowsItsWindowAndCloses(installed / "hostprobe");
}

TEST_F(PackageTest, AnUnattendedInstallGivesHostprobeAMenuEntryWithItsIcon) {
    ASSERT_NO_FATAL_FAILURE(CopyMadePackage());
    const std::string hostprobeBytes = testing_support::ReadFile(package / "hostprobe");
    // The destination has a space in it, so the menu entry below must quote its paths correctly to
    // start the program.
    const ProcessResult result =
        RunProcess(package / "setup",
                   {QStringLiteral("--unattended"), QStringLiteral("--dir"),
                    QStringLiteral(R"(C:\Tools\Host Probe)")},
                   HeadlessEnvironment(cDrive, package, root / "data"));

    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // A successful unattended install prints nothing on either channel.
    EXPECT_EQ(result.out + result.errors, "");
    const std::string installed = OnC("Tools/Host Probe").string();
    EXPECT_EQ(ContentOf(installed + "/hostprobe"), hostprobeBytes);
    // QImage decodes the file, so this shows a readable picture and not just a file of that name.
    EXPECT_FALSE(QImage(QString::fromStdString(installed + "/hostprobe.png")).isNull());
    const stdfs::path entry = Applications() / "dravo-hostprobe-hostprobe.desktop";
    auto validation = testing_support::ValidateDesktopFile(entry);
    // Unlike lnkinfo above, a missing validator fails the case.
    ASSERT_TRUE(validation) << "desktop-file-validate (desktop-file-utils) is not installed";
    EXPECT_EQ(validation->exitCode, 0) << validation->output;
    EXPECT_EQ(validation->output, "");
    // The Exec line passes the folder as $1 and the program as $2 to a shell, which changes into
    // the folder and then becomes the program through exec. In a desktop entry "%%" stands for one
    // percent sign, so the shell sees printf '%b'. The backslashes are doubled because the entry's
    // string escapes are undone first and its argument quoting second: \\$ turns into \$ and then
    // $. The inner quotes keep "Host Probe" one word.
    const std::string expected = "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Version=1.4\n"
                                 "Name=hostprobe\n"
                                 R"(Exec=/bin/sh -c "cd \\"\\$(printf '%%b' \\"\\$1\\")\\" && )"
                                 R"(exec \\"\\$(printf '%%b' \\"\\$2\\")\\"" sh ")" +
                                 installed + "\" \"" + installed +
                                 "/hostprobe\"\n"
                                 "Terminal=false\n"
                                 "Icon=" +
                                 installed + "/hostprobe.png\n";
    EXPECT_EQ(testing_support::ReadFile(entry), expected);

    ExpectShowsItsWindowAndCloses(installed + "/hostprobe");
}

} // namespace
} // namespace setup_test
