// The uninstall on the display, offscreen: its confirmation, the progress window with its
// Cancel pressed for real, the last box that names what was kept, and its log.
#include "platform/forms/application.h"
#include "setup/console_dialogs.h"
#include "setup/progress_form.h"
#include "setup/record/record_store.h"
#include "setup/uninstall/uninstall_on_display.h"
#include "setup/uninstall/uninstall_texts.h"
#include "tests/setup/uninstall/installed_product.h"
#include "tests/support/recorders.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>

namespace uninstall_test {
namespace {

namespace fs = std::filesystem;
using plat::ModalResult;
using plat::MsgDlgType;
using setup::uninstall::UninstallOnDisplay;

// Relative to the temporary root, which stands above the drive folder; At() and the product helper
// are both given this form.
constexpr const char* kDir = "c/Program Files/Dravo/Tool";
constexpr const char* kConfirm = "Remove Tool and all of its components?";

// What the pump saw of the progress window, and when it presses its Cancel.
struct PumpWatch {
    // Counts every call of the pump, whether or not the progress window was up.
    int passes = 0;
    // The pass, counted from 1, at which Cancel is clicked; -1 can never match, so by default
    // nothing is pressed.
    int cancelAtPass = -1;
    // Passes that found the window visible. Equal to passes only if the window was up from the
    // first one.
    int shownPasses = 0;
    // The bar's maximum as last read while the window was visible; it stays 0 if the window never
    // showed.
    int maximum = 0;
} watch;

// Searches the application's top-level widgets by type and caption, because UninstallOnDisplay
// hands out no pointer to its window. Visibility is not checked here, so a hidden window is still
// found; null means there is none.
setup::TForm4* ProgressWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<setup::TForm4*>(window);
            progress && progress->windowTitle() == setup::uninstall::kUninstallProgressCaption)
            return progress;
    return nullptr;
}

// Passed to UninstallOnDisplay as its message pump, so a test can look at the window and click in
// it while the removal is under way. The count goes up before the comparison, which makes the
// first call pass 1. The click comes before the messages are processed, so its effects are handled
// within the same pass.
void WatchingPump() {
    ++watch.passes;
    if (setup::TForm4* progress = ProgressWindow(); progress && progress->isVisible()) {
        ++watch.shownPasses;
        watch.maximum = progress->ProgressBar1->maximum();
        if (watch.passes == watch.cancelAtPass)
            QTest::mouseClick(progress->Button1, Qt::LeftButton);
    }
    plat::Application::ProcessMessages();
}

// Each test gets a fresh install of Tool: one folder with two files, a menu entry and the
// uninstall items. A test that wants a changed file or a Cancel arranges it in its own body, after
// this constructor has run.
class UninstallOnDisplayTest : public ::testing::Test {
protected:
    UninstallOnDisplayTest() {
        // The watch is shared by the whole file and outlives each fixture, so counts or an armed
        // Cancel from an earlier test would otherwise leak into this one.
        watch = {};
        tool.Folder(kDir);
        tool.File(std::string(kDir) + "/tool.exe", "program");
        tool.File(std::string(kDir) + "/readme.txt", "read me");
        tool.MenuEntry("data/applications/dravo-tool-tool.exe.desktop");
        tool.UninstallItems();
        tool.Save();
    }

    fs::path At(const std::string& relative) const { return root / relative; }

    // Declared before the product, which is built from it: members are initialised in order and
    // destroyed in reverse, so the folder outlasts its user.
    testing_support::TempDir root;
    InstalledProduct tool{root};
    testing_support::DialogRecorder dialogs;
};

TEST_F(UninstallOnDisplayTest, NoToTheQuestionRemovesNothing) {
    dialogs.Expect(MsgDlgType::Confirmation, kConfirm, ModalResult::No);

    EXPECT_EQ(UninstallOnDisplay("Tool", WatchingPump), 1);

    EXPECT_EQ(dialogs.Pending(), 0u);
    // The pump does not run at all before the question is answered Yes.
    EXPECT_EQ(watch.passes, 0);
    EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
    EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));
}

TEST_F(UninstallOnDisplayTest, YesRemovesWithTheProgressWindowAndSaysSo) {
    dialogs.Expect(MsgDlgType::Confirmation, kConfirm, ModalResult::Yes)
        .Expect(MsgDlgType::Information, "Uninstall Complete! Tool Was Removed.", ModalResult::Ok);

    EXPECT_EQ(UninstallOnDisplay("Tool", WatchingPump), 0);

    EXPECT_EQ(dialogs.Pending(), 0u);
    // Files, the menu entry, the folder, the uninstall entry and the uninstaller, then the
    // record: one pass of the pump before each, the window up for all of them.
    EXPECT_EQ(watch.passes, 7);
    EXPECT_EQ(watch.shownPasses, 7);
    // Two files, one menu entry and one folder, then three for the uninstall entry, the
    // uninstaller and the record: 7, the same as the passes.
    EXPECT_EQ(watch.maximum, 2 + 1 + 1 + 3);
    // As the search ignores visibility, merely hiding the window would fail here.
    EXPECT_FALSE(ProgressWindow()) << "the window goes with the removal";
    EXPECT_FALSE(fs::exists(At(kDir)));
    EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
}

TEST_F(UninstallOnDisplayTest, TheLastBoxNamesWhatWasKept) {
    // Eight bytes in place of the seven installed. The kept file in turn keeps its folder from
    // being empty, which is why the box has two lines.
    testing_support::WriteFile(At(std::string(kDir) + "/readme.txt"), "my notes");
    const std::string dir = At(kDir).string();
    dialogs.Expect(MsgDlgType::Confirmation, kConfirm, ModalResult::Yes)
        .Expect(MsgDlgType::Warning,
                "Uninstall Complete! Tool Was Removed; These Were Kept:\n"
                "Changed since it was installed: " +
                    dir + "/readme.txt\nNot empty: " + dir,
                ModalResult::Ok);

    // Keeping something is still a completed uninstall, so the status is 0.
    EXPECT_EQ(UninstallOnDisplay("Tool", WatchingPump), 0);

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(testing_support::ReadFile(At(std::string(kDir) + "/readme.txt")), "my notes");
}

TEST_F(UninstallOnDisplayTest, CancelStopsBetweenItemsAndTheNextRunCompletes) {
    // Pass 1 comes before tool.exe and pass 2 before readme.txt, so the click leaves the first
    // file removed and everything from the second on in place.
    watch.cancelAtPass = 2;
    dialogs.Expect(MsgDlgType::Confirmation, kConfirm, ModalResult::Yes)
        .Expect(MsgDlgType::Warning,
                "Uninstall Cancelled! ReStart The Uninstall To Remove The Rest Of Tool.",
                ModalResult::Ok);

    // The same status as answering No.
    EXPECT_EQ(UninstallOnDisplay("Tool", WatchingPump), 1);

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/readme.txt")));
    EXPECT_TRUE(fs::exists(tool.record.menuEntries[0].path));
    EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
    EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));

    // Restarts the count and disarms the Cancel together; zeroing the count alone would press it
    // again at pass 2.
    watch = {};
    dialogs.Expect(MsgDlgType::Confirmation, kConfirm, ModalResult::Yes)
        .Expect(MsgDlgType::Information, "Uninstall Complete! Tool Was Removed.", ModalResult::Ok);
    // tool.exe is already gone by now, yet the last box is the plain one: a missing item counts
    // neither as kept nor as failed.
    EXPECT_EQ(UninstallOnDisplay("Tool", WatchingPump), 0);
    EXPECT_FALSE(fs::exists(At(kDir)));
    EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
}

TEST_F(UninstallOnDisplayTest, NoSuchProductIsToldWithoutAQuestion) {
    dialogs.Expect(MsgDlgType::Warning, "Product Not Installed: Velto", ModalResult::Ok);

    EXPECT_EQ(UninstallOnDisplay("Velto", WatchingPump), 2);

    EXPECT_EQ(dialogs.Pending(), 0u);
}

// With a log, each box's text is a line there (the question with its answer), and so is
// each item the moment it is done with, before the last box.
TEST_F(UninstallOnDisplayTest, TheLogHoldsTheBoxesAndEachItem) {
    testing_support::WriteFile(At(std::string(kDir) + "/readme.txt"), "my notes");
    const std::string dir = At(kDir).string();
    // Holds line breaks, while the log is compared line by line, so the expected last entry relies
    // on ConsoleLine putting it all on one line.
    const std::string kept = "Uninstall Complete! Tool Was Removed; These Were Kept:\n"
                             "Changed since it was installed: " +
                             dir + "/readme.txt\nNot empty: " + dir;
    struct Case {
        const char* what;
        ModalResult answer;
        std::vector<std::string> log;
    };
    // The order matters: both cases use the same install, and No leaves it whole for Yes to
    // remove.
    const Case cases[] = {
        {"No", ModalResult::No, {"setup: Remove Tool and all of its components? No"}},
        {"Yes",
         ModalResult::Yes,
         {
             "setup: Remove Tool and all of its components? Yes",
             "removed: " + dir + "/tool.exe",
             "kept, changed since it was installed: " + dir + "/readme.txt",
             "removed: " + tool.record.menuEntries[0].path,
             "kept, not empty: " + dir,
             "removed: " + tool.record.uninstallEntry.path,
             "removed: " + tool.record.uninstaller,
             setup::ConsoleLine(kept),
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.Expect(MsgDlgType::Confirmation, kConfirm, c.answer);
        if (c.answer == ModalResult::Yes)
            dialogs.Expect(MsgDlgType::Warning, kept, ModalResult::Ok);
        std::ostringstream log;

        UninstallOnDisplay("Tool", WatchingPump, &log);

        EXPECT_EQ(dialogs.Pending(), 0u);
        std::vector<std::string> lines;
        std::istringstream in(log.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Compares the whole log in order, so an extra line fails too. Removing the record adds
        // none.
        EXPECT_EQ(lines, c.log);
    }
}

TEST(UninstallTexts, ALongListIsCutWithHowManyMore) {
    setup::uninstall::UninstallOutcome outcome;
    outcome.end = setup::uninstall::UninstallOutcome::End::Removed;
    for (int i = 0; i < 5; ++i)
        outcome.kept.push_back({setup::uninstall::KeptReason::Changed, "/f" + std::to_string(i)});
    // Five kept items with a limit of 3 give three lines and a tail counting the other 5 - 3 = 2.
    EXPECT_EQ(setup::uninstall::EndText("P", outcome, 3),
              "Uninstall Complete! P Was Removed; These Were Kept:\n"
              "Changed since it was installed: /f0\n"
              "Changed since it was installed: /f1\n"
              "Changed since it was installed: /f2\n"
              "... And 2 More");
    outcome.end = setup::uninstall::UninstallOutcome::End::Failed;
    // The five kept items are still in the outcome, but a failed end lists only the failures; two
    // are under the limit of 3, so no tail follows.
    outcome.failed = {{5, "/a"}, {32, "/b"}};
    EXPECT_EQ(setup::uninstall::EndText("P", outcome, 3),
              "Uninstall Failed! ReStart The Uninstall To Remove The Rest Of P.\n"
              "Error (5) Could Not Remove: /a\n"
              "Error (32) Could Not Remove: /b");
}

} // namespace
} // namespace uninstall_test
