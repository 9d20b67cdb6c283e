// The real setup program installing without a display, killed with SIGKILL at points of a
// 1,200-file install on one file system, a shortcut and menu entry in each hundred; then
// either an uninstall takes everything the run put in place, or the same package run again
// finishes the install.
#include "setup/record/record_store.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;

constexpr int kFiles = 1200;
// Every hundredth file gets a shortcut, so both batches write some.
constexpr int kFilesPerShortcut = 100;
constexpr int kShortcuts = kFiles / kFilesPerShortcut;
constexpr const char* kDestination = "Program Files/Dravo/Tool";

class KilledInstallTest : public InstallerFixture {
protected:
    static std::string NameOf(int file) { return "file" + std::to_string(file) + ".bin"; }
    static std::string BytesOf(int file) { return "content of file " + std::to_string(file); }

    // A package of 1,200 small files for the product's folder, and setup beside its list;
    // nothing of the product installed yet.
    void MakePackage() {
        stdfs::remove_all(OnC("Program Files"));
        stdfs::remove_all(root / "data");
        stdfs::remove_all(package);
        stdfs::create_directories(package);
        std::vector<std::string> entries;
        for (int file = 0; file < kFiles; ++file) {
            WritePackageFile(NameOf(file), BytesOf(file));
            const bool shortcut = file % kFilesPerShortcut == 0;
            entries.push_back(NameOf(file) + "," + NameOf(file) + (shortcut ? ",1,0" : ",0,0"));
        }
        WriteList(std::to_string(kFiles), entries);
        stdfs::copy_file(testing_support::built::kSetupProgram, PackageFile("setup"));
    }

    QStringList InstallArguments() const {
        return {QStringLiteral("--unattended"), QStringLiteral("--dir"),
                QStringLiteral("C:\\Program Files\\Dravo\\Tool")};
    }

    QProcessEnvironment Environment() const {
        return HeadlessEnvironment(cDrive, package, root / "data");
    }

    ProcessResult Install() {
        return RunProcess(PackageFile("setup"), InstallArguments(), Environment());
    }

    ProcessResult Uninstall() {
        return RunProcess(
            PackageFile("setup"),
            {QStringLiteral("--uninstall"), QStringLiteral("Tool"), QStringLiteral("--unattended")},
            Environment());
    }

    // The install, killed at `point`; whether it was killed there.
    bool InstallKilledAt(const KillPoint& point) {
        return RunKilledAt(PackageFile("setup"), InstallArguments(), Environment(), point);
    }

    stdfs::path Installed(int file) const {
        return OnC(std::string(kDestination) + "/" + NameOf(file));
    }

    // How many files are left in the destination, whatever they hold.
    int LeftInstalled() const {
        int left = 0;
        for (int file = 0; file < kFiles; ++file)
            left += stdfs::exists(stdfs::symlink_status(Installed(file)));
        return left;
    }

    // How many shortcuts and menu entries of the product there are.
    std::pair<int, int> ShortcutsAndEntries() const {
        const auto count = [](const stdfs::path& folder) {
            std::error_code none;
            const auto files = stdfs::directory_iterator(folder, none);
            return none ? 0 : static_cast<int>(std::distance(files, stdfs::directory_iterator()));
        };
        return {count(OnC("WINDOWS/Start Menu/Programs/Dravo/Tool")), count(Applications())};
    }

    // How many files are in place, and how many sources are left; every file whole in one
    // place at least.
    std::pair<int, int> Placed() const {
        int installed = 0;
        int sources = 0;
        for (int file = 0; file < kFiles; ++file) {
            const auto target = ContentOf(Installed(file));
            const auto source = ContentOf(PackageFile(NameOf(file)));
            EXPECT_TRUE(target || source) << "lost: " << NameOf(file);
            if (target) {
                EXPECT_EQ(*target, BytesOf(file));
                ++installed;
            }
            if (source) {
                EXPECT_EQ(*source, BytesOf(file));
                ++sources;
            }
        }
        return {installed, sources};
    }
};

// How an install killed at a point is completed: by an uninstall, or by the same package
// run again.
enum class Completion { Uninstall, RunAgain };

struct KilledCase {
    KillPoint point;
    int installed; // files in place when killed
    int sources;   // sources left in the package
    Completion completion;
};

void PrintTo(const KilledCase& c, std::ostream* os) {
    *os << c.point.when;
}

class KilledInstallCase : public KilledInstallTest,
                          public ::testing::WithParamInterface<KilledCase> {
protected:
    void UninstallTakesEverything() {
        const ProcessResult removed = Uninstall();
        EXPECT_EQ(removed.exitCode, 0) << removed.errors;
        EXPECT_EQ(removed.errors, "");
        EXPECT_EQ(LeftInstalled(), 0);
        EXPECT_FALSE(stdfs::exists(OnC("Program Files")));
        EXPECT_EQ(ShortcutsAndEntries(), std::make_pair(0, 0));
        EXPECT_FALSE(stdfs::exists(setup::record::ProductFolder("Tool")));
    }

    void RunAgainFinishes() {
        const ProcessResult finished = Install();
        EXPECT_EQ(finished.exitCode, 0) << finished.errors;
        EXPECT_EQ(finished.errors, "");
        EXPECT_EQ(Placed(), std::make_pair(kFiles, 0));
        // The menu's entries: one for each shortcut, and the uninstall entry.
        EXPECT_EQ(ShortcutsAndEntries(), std::make_pair(kShortcuts, kShortcuts + 1));
        const auto record = setup::record::LoadRecord("Tool");
        ASSERT_TRUE(record.record) << record.problem;
        EXPECT_TRUE(record.finished);
        EXPECT_EQ(record.record->files.size(), static_cast<size_t>(kFiles));
        const ProcessResult removed = Uninstall();
        EXPECT_EQ(removed.exitCode, 0) << removed.errors;
        EXPECT_EQ(LeftInstalled(), 0);
        EXPECT_EQ(ShortcutsAndEntries(), std::make_pair(0, 0));
    }
};

// The install starts its journal, moves each file by giving it its new name (linkat),
// deletes the sources of each batch of 1,000 after one flush (syncfs, then unlink), flushes
// the last removals of source names (the third syncfs) and ends by writing its record
// whole, with its end mark.
TEST_P(KilledInstallCase, IsCompletedWithNothingLostOrLeftBehind) {
    const KilledCase& c = GetParam();
    SCOPED_TRACE(c.point.when);
    MakePackage();
    ASSERT_TRUE(InstallKilledAt(c.point));
    const auto [installed, sources] = Placed();
    EXPECT_EQ(installed, c.installed);
    EXPECT_EQ(sources, c.sources);
    const auto journal = setup::record::LoadRecord("Tool");
    ASSERT_TRUE(journal.record) << journal.problem;
    EXPECT_FALSE(journal.finished);
    if (c.completion == Completion::Uninstall)
        UninstallTakesEverything();
    else
        RunAgainFinishes();
}

std::vector<KilledCase> KilledCases() {
    const KilledCase points[] = {
        {{"amid the first batch's moves", "linkat", 400}, 399, kFiles, {}},
        {{"at the first batch's flush", "syncfs", 1}, 1000, kFiles, {}},
        {{"amid the first batch's deletions", "unlink", 300}, 1000, kFiles - 299, {}},
        {{"amid the last batch's moves", "linkat", 1100}, 1099, kFiles - 1000, {}},
        {{"amid the last batch's deletions", "unlink", 1100}, kFiles, kFiles - 1099, {}},
        {{"with every source gone, before the record's end", "syncfs", 3}, kFiles, 0, {}},
    };
    std::vector<KilledCase> cases;
    for (const Completion completion : {Completion::Uninstall, Completion::RunAgain})
        for (KilledCase c : points) {
            c.completion = completion;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Points, KilledInstallCase, ::testing::ValuesIn(KilledCases()),
                         [](const ::testing::TestParamInfo<KilledCase>& named) {
                             const KilledCase& c = named.param;
                             return std::string(c.point.call) + std::to_string(c.point.count) +
                                    (c.completion == Completion::Uninstall ? "ThenUninstall"
                                                                           : "ThenRunAgain");
                         });

} // namespace
} // namespace setup_test
