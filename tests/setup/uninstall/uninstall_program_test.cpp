// The real setup program uninstalling with no display, as a script or the uninstall menu
// entry with --unattended runs it; and killed with SIGKILL at points of a 2,000-file
// removal, after which a second run completes it.
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/setup/chooser/setup_process.h"
#include "tests/setup/uninstall/installed_product.h"
#include "tests/support/built_paths.h"

#include <functional>
#include <gtest/gtest.h>

namespace uninstall_test {
namespace {

namespace fs = std::filesystem;
using setup_test::KillPoint;
using setup_test::LinesOf;
using setup_test::ProcessResult;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kDir = "c/Program Files/Dravo/Tool";

class UninstallProgramTest : public ::testing::Test {
protected:
    fs::path At(const std::string& relative) const { return root / relative; }
    std::string Path(const std::string& relative) const { return At(relative).string(); }

    QProcessEnvironment Environment() const {
        return setup_test::HeadlessEnvironment(At("c"), At("p"), At("data"));
    }

    ProcessResult Uninstall(const std::string& product) {
        return setup_test::RunProcess(testing_support::built::kSetupProgram,
                                      {QStringLiteral("--uninstall"),
                                       QString::fromStdString(product),
                                       QStringLiteral("--unattended")},
                                      Environment());
    }

    testing_support::TempDir root;
    InstalledProduct tool{root};
};

TEST_F(UninstallProgramTest, RemovesTheProductAndNamesTheChangedFileItKept) {
    tool.Folder(kDir);
    tool.File(std::string(kDir) + "/tool.exe", "program");
    tool.File(std::string(kDir) + "/readme.txt", "read me");
    tool.UninstallItems();
    tool.Save();
    WriteFile(At(std::string(kDir) + "/readme.txt"), "read me, with my notes");

    const ProcessResult result = Uninstall("Tool");

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LinesOf(result.errors), (std::vector<std::string>{
                                          "setup: kept, changed since it was installed: " +
                                              Path(std::string(kDir) + "/readme.txt"),
                                          "setup: kept, not empty: " + Path(kDir),
                                      }));
    EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    EXPECT_FALSE(fs::exists(tool.record.uninstallEntry.path));
    EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
}

TEST_F(UninstallProgramTest, NoSuchProductEndsWithStatus2) {
    const ProcessResult result = Uninstall("Velto");

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errors, "setup: Product Not Installed: Velto\n");
}

// A reinstall, and the first install that has written no record yet: the lock is taken
// before the record is read.
TEST_F(UninstallProgramTest, ARunningInstallEndsItWithStatus1) {
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "a reinstall" : "the first install");
        InstalledProduct product(root);
        product.Folder(kDir);
        product.File(std::string(kDir) + "/tool.exe", "program");
        if (recorded)
            product.Save();
        plat::fs::FolderLocks install;
        ASSERT_EQ(setup::record::LockProduct(install, "Tool"), 0u);

        const ProcessResult busy = Uninstall("Tool");

        EXPECT_EQ(busy.exitCode, 1);
        EXPECT_EQ(busy.errors, "setup: Another Installation Is Running: " +
                                   setup::record::ProductLockFolder("Tool") + "\n");
        EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe")));
        fs::remove_all(setup::record::ProductFolder("Tool"));
    }
}

TEST_F(UninstallProgramTest, AFailedRemovalEndsWithStatus1AndKeepsTheRecord) {
    tool.Folder(kDir);
    tool.File(std::string(kDir) + "/tool.exe", "program");
    tool.UninstallItems();
    tool.Save();
    fs_testing::ImmutableFlag stuck(At(kDir));
    if (!stuck.Set())
        GTEST_SKIP() << stuck.WhyNot();

    const ProcessResult failed = Uninstall("Tool");

    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(LinesOf(failed.errors),
              (std::vector<std::string>{
                  "setup: Error (5) Could Not Remove: " + Path(std::string(kDir) + "/tool.exe"),
                  "setup: Error (5) Could Not Remove: " + Path(kDir),
                  "setup: Uninstall Failed! ReStart The Uninstall To Remove The Rest Of Tool.",
              }));
    EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));
    EXPECT_TRUE(fs::exists(tool.record.uninstaller));
}

class KilledUninstallTest : public UninstallProgramTest {
protected:
    static constexpr int kParts = 20;
    static constexpr int kFilesPerPart = 100;

    // 2,000 files in 20 folders, two shortcuts, two menu entries; beside them a file of the
    // user's in a folder of the product, and a file changed since it was installed.
    void InstallTool() {
        tool.record = {};
        tool.record.product = "Tool";
        fs::create_directories(At("c/WINDOWS/Start Menu/Programs/Dravo"));
        tool.Folder(kDir);
        tool.Folder("c/WINDOWS/Start Menu/Programs/Dravo/Tool");
        for (int part = 0; part < kParts; ++part) {
            tool.Folder(PartFolder(part));
            for (int file = 0; file < kFilesPerPart; ++file)
                tool.File(FileOf(part, file), "file " + std::to_string(part * 1000 + file));
        }
        for (const char* name : {"tool.exe.lnk", "readme.txt.lnk"})
            tool.Shortcut(std::string("c/WINDOWS/Start Menu/Programs/Dravo/Tool/") + name);
        for (const char* name : {"dravo-tool-tool.exe.desktop", "dravo-tool-readme.desktop"})
            tool.MenuEntry(std::string("data/applications/") + name);
        tool.UninstallItems();
        tool.Save();
        WriteFile(At(PartFolder(0) + "/my notes.txt"), "the user's");
        WriteFile(At(FileOf(1, 1)), "changed");
        WriteFile(At("data/applications/other.desktop"), "[Desktop Entry]\n");
    }

    static std::string PartFolder(int part) {
        return std::string(kDir) + "/part" + std::to_string(part);
    }
    static std::string FileOf(int part, int file) {
        return PartFolder(part) + "/file" + std::to_string(file) + ".bin";
    }

    // The removal of 2,000 files, killed at `point`; whether it was killed there.
    bool UninstallKilledAt(const KillPoint& point) {
        return setup_test::RunKilledAt(
            testing_support::built::kSetupProgram,
            {QStringLiteral("--uninstall"), QStringLiteral("Tool"), QStringLiteral("--unattended")},
            Environment(), point);
    }

    int FilesLeft() const {
        int left = 0;
        for (int part = 0; part < kParts; ++part)
            for (int file = 0; file < kFilesPerPart; ++file)
                left += fs::exists(At(FileOf(part, file)));
        return left;
    }

    // After the run that completes: everything the record lists is gone but the changed file
    // and the folders that hold it or the user's file; everything else is as it was.
    void ExpectCompleted(const ProcessResult& result, int status = 0) {
        EXPECT_EQ(result.exitCode, status) << result.errors;
        EXPECT_EQ(FilesLeft(), 1);
        EXPECT_EQ(ReadFile(At(FileOf(1, 1))), "changed");
        EXPECT_EQ(ReadFile(At(PartFolder(0) + "/my notes.txt")), "the user's");
        EXPECT_EQ(ReadFile(At("data/applications/other.desktop")), "[Desktop Entry]\n");
        for (int part = 2; part < kParts; ++part)
            EXPECT_FALSE(fs::exists(At(PartFolder(part)))) << part;
        for (const auto* list : {&tool.record.shortcuts, &tool.record.menuEntries})
            for (const auto& item : *list)
                EXPECT_FALSE(fs::exists(item.path)) << item.path;
        EXPECT_FALSE(fs::exists(At("c/WINDOWS/Start Menu/Programs/Dravo/Tool")));
        EXPECT_TRUE(fs::exists(At("c/WINDOWS/Start Menu/Programs/Dravo")));
        EXPECT_FALSE(fs::exists(tool.record.uninstallEntry.path));
        EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
        // Kept and named: the changed file, its folder, the user's file's folder and the
        // product's folder, by the run that got to them.
        EXPECT_TRUE(fs::exists(At(PartFolder(0))));
        EXPECT_TRUE(fs::exists(At(PartFolder(1))));
    }
};

// unlinkat removes the files, then the shortcuts and menu entries (1,999 + 4 calls, the
// changed file being kept), then tries each of the 22 folders, deepest first (the Start
// Menu folder, then the product's 20, then its own), then the uninstall entry and the
// uninstaller; unlink then removes the record, and rmdir its folder. Killed there, the
// product is gone already, and the second run says so and removes the empty folder.
TEST_F(KilledUninstallTest, ASecondRunCompletesAnUninstallKilledAtAnyOfItsSteps) {
    struct Case {
        KillPoint point;
        std::function<void()> expectKilledThere;
        int secondStatus = 0;
    };
    const Case cases[] = {
        {{"with some files gone", "unlinkat", 1000},
         [&] {
             EXPECT_EQ(FilesLeft(), 2000 - 999);
             EXPECT_TRUE(fs::exists(tool.record.shortcuts[0].path));
         }},
        {{"with every file gone, among the folders", "unlinkat", 2010},
         [&] {
             EXPECT_EQ(FilesLeft(), 1);
             EXPECT_FALSE(fs::exists(tool.record.menuEntries[1].path));
             EXPECT_FALSE(fs::exists(At(PartFolder(4))));
             EXPECT_TRUE(fs::exists(At(PartFolder(5))));
             EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
         }},
        {{"with the uninstall entry gone", "unlinkat", 2027},
         [&] {
             EXPECT_FALSE(fs::exists(At(PartFolder(19))));
             EXPECT_FALSE(fs::exists(tool.record.uninstallEntry.path));
             EXPECT_TRUE(fs::exists(tool.record.uninstaller));
         }},
        {{"with everything but the record gone", "unlink", 1},
         [&] {
             EXPECT_FALSE(fs::exists(tool.record.uninstaller));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.when);
        InstallTool();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(UninstallKilledAt(c.point));
        c.expectKilledThere();
        if (c.secondStatus == 0) {
            EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool"))) << "the record goes last";
        }

        ExpectCompleted(Uninstall("Tool"), c.secondStatus);
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace uninstall_test
