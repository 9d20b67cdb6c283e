/*
 * Calls `setup::CreateShortcut` and `setup::CreateStartMenuFolder` directly with a hand-filled
 * installer state and a progress that counts steps, then drives the same work through the wizard's
 * pages. The results are read back as files below C:, and a link's contents through lnkinfo when
 * that tool is there. Folder failures are real ones, with the answer to the warning box queued in
 * `dialogs` before the call that raises it. `CopyAborted` and the step count live in the fixture,
 * so a test that loops over cases sets up afresh whatever the case before it could have changed.
 */
#include "platform/fs/system_info.h"
#include "setup/progress_form.h"
#include "setup/start_menu.h"
#include "setup/wizard_form.h"
#include "tests/platform/shell/lnkinfo_reader.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QLabel>

namespace setup_test {
namespace {

using plat::ModalResult;
using plat::MsgDlgType;

// Takes the place of the progress window in the direct calls: showing, closing and the range do
// nothing, and a test reads `steps` to see how often the code moved the bar on.
class CountingProgress : public setup::InstallProgress {
public:
    void ShowProgress() override {}
    void CloseProgress() override {}
    void SetRange(int, int) override {}
    void StepIt() override { ++steps; }
    int steps = 0;
};

// The names come in the order the file system gives them, which is unspecified, so compare them
// only where at most one file is expected. A missing folder throws and fails the test.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class StartMenuTest : public InstallerFixture {
protected:
    StartMenuTest() {
        state.ProductName = kProduct;
        // The folder ends in a backslash, as does the working directory expected of the link
        // below.
        state.InstallDir = std::string(kInstallDir) + "\\";
        std::filesystem::create_directories(OnC("WINDOWS"));
    }

    static std::string User() { return plat::fs::GetUserName().value_or(""); }

    setup::InstallerState state;
    CountingProgress progress;
};

TEST_F(StartMenuTest, ShortcutGoesToTheProfileOrTheSharedStartMenu) {
    struct Case {
        const char* name;
        std::string existing; // made below C: before the call
        std::string shortcutFolder;
    };
    const std::string profile = "WINDOWS/Profiles/" + User();
    const Case cases[] = {
        {"no profiles", "", "WINDOWS/Start Menu/Programs/Dravo/Tool"},
        {"profile without its own Start Menu", profile, "WINDOWS/Start Menu/Programs/Dravo/Tool"},
        {"profile with its Start Menu", profile + "/Start Menu/Programs",
         profile + "/Start Menu/Programs/Dravo/Tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty WINDOWS folder. Without this, the shared Start Menu made
        // by one case would still be there in the next and could hide a shortcut put in the wrong
        // place.
        std::filesystem::remove_all(OnC("WINDOWS"));
        std::filesystem::create_directories(OnC("WINDOWS"));
        if (!c.existing.empty())
            std::filesystem::create_directories(OnC(c.existing));
        // The count belongs to the fixture and would run on from case to case; from 0, the 1
        // expected below is the step of this call alone.
        progress.steps = 0;

        setup::CreateShortcut(state, progress, "Tool.exe");

        EXPECT_EQ(progress.steps, 1);
        EXPECT_FALSE(state.CopyAborted);
        auto link = testing_support::ReadWithLnkinfo(OnC(c.shortcutFolder + "/Tool.exe.lnk"));
        // The skip leaves the whole test, not just this case, so without lnkinfo only the first
        // case's step count and abort flag have been checked.
        if (!link)
            GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
        EXPECT_EQ(link->exitCode, 0);
        EXPECT_EQ(link->localPath, R"(C:\Program Files\Dravo\Tool\Tool.exe)");
        EXPECT_EQ(link->workingDirectory, R"(C:\Program Files\Dravo\Tool\)");
    }
}

TEST_F(StartMenuTest, AnExistingShortcutIsReplaced) {
    setup::CreateShortcut(state, progress, "Tool.exe");
    // The link's name stays the same while its target changes, so the path read back at the end
    // tells which of the two calls wrote the file that is left.
    state.InstallDir = R"(C:\Other\)";
    setup::CreateShortcut(state, progress, "Tool.exe");

    const auto folder = OnC("WINDOWS/Start Menu/Programs/Dravo/Tool");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Tool.exe.lnk"});
    EXPECT_EQ(progress.steps, 2);
    auto link = testing_support::ReadWithLnkinfo(folder / "Tool.exe.lnk");
    if (!link)
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    EXPECT_EQ(link->localPath, R"(C:\Other\Tool.exe)");
}

// A file where a folder of the Start Menu should be makes the next level fail for real.
TEST_F(StartMenuTest, AFolderThatCannotBeCreatedIsReportedAndOkAborts) {
    testing_support::WriteFile(OnC("WINDOWS/Start Menu"), "not a folder");
    const std::string message = R"(Error (3) With Dir: C:\WINDOWS\Start Menu\Programs\Dravo\Tool)";
    // Both answers meet the same failure. Ok sets `CopyAborted` and None leaves it false, which is
    // why the flag is cleared on each pass: the true of the first would otherwise carry over into
    // the second.
    for (auto [answer, aborted] : {std::pair{ModalResult::Ok, true}, {ModalResult::None, false}}) {
        SCOPED_TRACE(plat::ToString(answer));
        state.CopyAborted = false;
        progress.steps = 0;
        dialogs.Expect(MsgDlgType::Warning, message, answer);

        // The folder's path is returned even though it could not be made, and the step is still
        // counted; a caller learns of the abort from the state, not from the result.
        EXPECT_EQ(setup::CreateStartMenuFolder(state, progress),
                  R"(C:\WINDOWS\Start Menu\Programs\Dravo\Tool)");
        EXPECT_EQ(state.CopyAborted, aborted);
        EXPECT_EQ(progress.steps, 1);
    }
}

TEST_F(StartMenuTest, InTheRunAFolderFailureGivesTheFailurePageAndKeepsTheSource) {
    testing_support::WriteFile(OnC("WINDOWS/Start Menu"), "not a folder");
    WriteList("1", {"tool.exe,Tool.exe,1,0"});
    WritePackageFile("tool.exe", "t");
    // With the destination in place, the way to the ready page raises no question about creating
    // it, so the folder warning is the only box to answer.
    MakeInstallDir();
    StartSetup();
    WalkToReadyPage();
    dialogs.ExpectContaining(MsgDlgType::Warning, "With Dir: ", ModalResult::Ok);

    ClickNext();

    EXPECT_EQ(Heading(), "Installation Failed!");
    EXPECT_EQ(Progress().StepsTaken(), 4);
    EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/Tool.exe")), "t");
    // The program has been installed by the time its shortcut fails, yet its source is still in
    // the package: an aborted run leaves both copies.
    EXPECT_EQ(ContentOf(PackageFile("tool.exe")), "t");
}

// Both sources go to Tool.exe, so the later entry wins and the content is "2". The steps are still
// counted for each entry, 8 being twice the 4 of the single entry in the test above, while the
// second link takes the place of the first.
TEST_F(StartMenuTest, InTheRunTwoEntriesOfOneNameLeaveOneShortcut) {
    WriteList("2", {"one.exe,Tool.exe,1,0", "two.exe,Tool.exe,1,0"});
    WritePackageFile("one.exe", "1");
    WritePackageFile("two.exe", "2");
    MakeInstallDir();
    StartSetup();
    WalkToReadyPage();

    ClickNext();

    EXPECT_EQ(Heading(), "Installation Complete!");
    EXPECT_EQ(Progress().StepsTaken(), 8);
    EXPECT_EQ(ContentOf(OnC("Program Files/Dravo/Tool/Tool.exe")), "2");
    EXPECT_EQ(FilesIn(OnC("WINDOWS/Start Menu/Programs/Dravo/Tool")),
              std::vector<std::string>{"Tool.exe.lnk"});
}

} // namespace
} // namespace setup_test
