// The real setup program where an install meets the rest of the system: another install
// running at the same time, special files where files are expected, and a disk that fails
// to store what it took. Each run is a child process, killed after a minute, so a run that
// hangs fails its test rather than holding up the suite.
#include "tests/platform/fs/fault_makers.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

#include <QProcess>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;

const std::string kFailurePage = "setup: Installation Failed! Copy Process Was Aborted. "
                                 "ReStart Install Program To Install Tool.";

bool IsFifo(const stdfs::path& path) {
    return stdfs::is_fifo(stdfs::symlink_status(path));
}

class InstallGuardsTest : public InstallerFixture {
protected:
    InstallGuardsTest() {
        stdfs::copy_file(testing_support::built::kSetupProgram, PackageFile("setup"));
    }

    ProcessResult Install(const std::string& destination, const stdfs::path& packageFolder = {}) {
        const stdfs::path folder = packageFolder.empty() ? package : packageFolder;
        return RunProcess(folder / "setup",
                          {QStringLiteral("--unattended"), QStringLiteral("--dir"),
                           QString::fromStdString(destination)},
                          HeadlessEnvironment(cDrive, folder, root / "data"));
    }
};

// While one install runs, a second of the same package, or of another package into the same
// destination, refuses before it touches anything. The first is killed midway: it leaves no
// lock behind, and the next install completes.
TEST_F(InstallGuardsTest, OneInstallAtATimePerPackageAndDestination) {
    WriteList("2", {"a.bin,a.bin,0,0", "b.txt,b.txt,0,0"});
    const std::string blocks(3 * 20480, 'a');
    WritePackageFile("a.bin", blocks);
    WritePackageFile("b.txt", "b");
    stdfs::create_directories(OnC("dest"));
    const stdfs::path other = root / "other";
    stdfs::create_directories(other);
    stdfs::copy_file(testing_support::built::kSetupProgram, other / "setup");
    testing_support::WriteFile(other / "Setup.lst", "Tool\r\nv\r\n0\r\n1\r\nc.txt,b.txt,0,0\r\n");
    testing_support::WriteFile(other / "c.txt", "other product");

    QProcess first;
    first.start(QString::fromUtf8(testing_support::built::kInstallChild),
                {QString::fromStdString(cDrive.string()), QString::fromStdString(package.string()),
                 QStringLiteral("1000"), QStringLiteral("1")});
    ASSERT_TRUE(first.waitForReadyRead(60000)) << "the first install stops midway";
    ASSERT_EQ(first.readAllStandardOutput().toStdString(), "stopped\n");

    const std::pair<stdfs::path, std::string> seconds[] = {{package, R"(P:\)"},
                                                           {other, R"(C:\dest\)"}};
    for (const auto& [folder, held] : seconds) {
        SCOPED_TRACE(folder.string());
        const ProcessResult second = Install(R"(C:\dest)", folder);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.errors, "setup: Another Installation Is Running: " + held + "\n");
    }
    EXPECT_EQ(ContentOf(PackageFile("a.bin")), blocks);
    EXPECT_EQ(ContentOf(PackageFile("b.txt")), "b");
    EXPECT_EQ(ContentOf(other / "c.txt"), "other product");
    EXPECT_FALSE(stdfs::exists(OnC("dest/b.txt")));

    first.kill();
    ASSERT_TRUE(first.waitForFinished(60000));
    const ProcessResult again = Install(R"(C:\dest)");
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(ContentOf(OnC("dest/a.bin")), blocks);
    EXPECT_EQ(ContentOf(OnC("dest/b.txt")), "b");
    EXPECT_FALSE(stdfs::exists(PackageFile("a.bin")));
}

// Only regular files are installed. A FIFO as a source, or in a target's place, is refused
// at once as a file that cannot be opened (5) and is left as it is; before, either one
// blocked the run for good.
TEST_F(InstallGuardsTest, AFifoAsSourceOrTargetIsRefusedAndLeftAlone) {
    WriteList("1", {"pipe,pipe.txt,0,0"});
    ASSERT_EQ(::mkfifo(PackageFile("pipe").c_str(), 0644), 0);

    const ProcessResult source = Install(R"(C:\dest)");

    EXPECT_EQ(source.exitCode, 1);
    EXPECT_EQ(LinesOf(source.errors),
              (std::vector<std::string>{R"(setup: Error (5) Could Not Open File: P:\pipe)",
                                        kFailurePage}));
    EXPECT_TRUE(IsFifo(PackageFile("pipe")));
    EXPECT_FALSE(stdfs::exists(OnC("dest/pipe.txt")));

    WriteList("1", {"a.txt,a.txt,0,0"});
    WritePackageFile("a.txt", "a");
    stdfs::create_directories(OnC("dest"));
    ASSERT_EQ(::mkfifo(OnC("dest/a.txt").c_str(), 0644), 0);

    const ProcessResult target = Install(R"(C:\dest)");

    EXPECT_EQ(target.exitCode, 1);
    EXPECT_EQ(LinesOf(target.errors),
              (std::vector<std::string>{R"(setup: Error (5) Could Not Create: C:\dest\a.txt)",
                                        kFailurePage}));
    EXPECT_TRUE(IsFifo(OnC("dest/a.txt")));
    EXPECT_EQ(ContentOf(PackageFile("a.txt")), "a");
}

// A device as a source would be copied without end (this one gives zeros for ever). The
// destination is a small disk of its own, so that a copy that never ends fills only that.
TEST_F(InstallGuardsTest, ADeviceAsSourceIsRefused) {
    WriteList("1", {"zero,zero.bin,0,0"});
    if (::mknod(PackageFile("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        GTEST_SKIP() << "cannot make a device node (needs root)";
    ScopedTmpfs smallDisk(OnC("dest"), "1m");
    if (!smallDisk.Failure().empty())
        GTEST_SKIP() << smallDisk.Failure();

    const ProcessResult result = Install(R"(C:\dest)");

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(LinesOf(result.errors),
              (std::vector<std::string>{R"(setup: Error (5) Could Not Open File: P:\zero)",
                                        kFailurePage}));
    EXPECT_FALSE(stdfs::exists(OnC("dest/zero.bin")));
}

// Files of another user that this user may only read are installed by copying them, and
// stay where they are; before, each failed to open (5) since it was opened for writing too.
TEST_F(InstallGuardsTest, FilesOfAnotherUserAreCopiedAndStay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run setup as the user nobody";
    WriteList("2", {"a.txt,a.txt,0,0", "b.bin,b.bin,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.bin", std::string(50000, 'b'));
    // The package stays root's; the user nobody gets a way in, a drive C: and a data folder.
    stdfs::permissions(root.Path(), stdfs::perms::owner_all | stdfs::perms::group_exec |
                                        stdfs::perms::others_exec);
    stdfs::create_directories(root / "data");
    for (const stdfs::path& folder : {cDrive, root / "data"})
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    const QStringList asNobody = {
        QStringLiteral("--reuid=65534"),  QStringLiteral("--regid=65534"),
        QStringLiteral("--clear-groups"), QString::fromStdString(PackageFile("setup").string()),
        QStringLiteral("--unattended"),   QStringLiteral("--dir"),
        QStringLiteral(R"(C:\dest)")};

    const ProcessResult result =
        RunProcess("setpriv", asNobody, HeadlessEnvironment(cDrive, package, root / "data"));

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "a");
    EXPECT_EQ(ContentOf(OnC("dest/b.bin")), std::string(50000, 'b'));
    EXPECT_EQ(ContentOf(PackageFile("a.txt")), "a");
    EXPECT_EQ(ContentOf(PackageFile("b.bin")), std::string(50000, 'b'));
}

// The disk under the destination takes the copies but cannot store them: the flush fails
// with a genuine EIO, the install fails, and the sources stay.
TEST_F(InstallGuardsTest, AFailedFlushFailsTheInstallAndKeepsTheSources) {
    fs_testing::FailingDisk disk(root / "failing", root / "image");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    WriteList("1", {"big.bin,big.bin,0,0"});
    const std::string big(6 << 20, 'x');
    WritePackageFile("big.bin", big);

    const ProcessResult result = RunProcess(
        PackageFile("setup"),
        {QStringLiteral("--unattended"), QStringLiteral("--dir"), QStringLiteral(R"(C:\dest)")},
        HeadlessEnvironment(root / "failing", package, root / "data"));

    EXPECT_EQ(result.exitCode, 1);
    // EIO, or ENOSPC where the image's disk is full: 29 or 112 ("Destination Full, ...").
    const std::vector<std::string> lines = LinesOf(result.errors);
    ASSERT_EQ(lines.size(), 2u) << result.errors;
    EXPECT_TRUE(lines[0].starts_with("setup: Error (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(R"(Could Not Write: C:\dest\)")) << lines[0];
    EXPECT_EQ(lines[1], kFailurePage);
    EXPECT_EQ(ContentOf(PackageFile("big.bin")), big);
}

} // namespace
} // namespace setup_test
