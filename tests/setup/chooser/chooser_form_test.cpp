/*
 * Drives the destination chooser with clicks and keys inside a running installer, then checks the
 * shared installer state, the wizard's labels and the disk. Pressing OK runs a chain of checks:
 * forbidden characters, drive, free space, then the question about a missing folder. The first one
 * to fail leaves the chooser open. The state's InstallDir is written before the checks have
 * passed, whereas the wizard's Label1 changes only on acceptance, so the tests compare both.
 * Package lists, drive folders and mounts are prepared before OpenChooser, which starts the
 * installer.
 */
#include "platform/forms/directory_list_box.h"
#include "platform/forms/drive_combo_box.h"
#include "setup/chooser_form.h"
#include "setup/wizard_form.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/layout_invariants.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace setup_test {
namespace {

using plat::ModalResult;
using plat::MsgDlgType;

// The tail of the drive message; callers put "Drive (" and the letter in front.
const std::string kNoDrive =
    ": ) Does Not Exist\nIf This Drive Is Removable, Make Sure It Is Inserted";

std::string InvalidCharText(int position) {
    return "Invalid Char ('/' , '\"' , '?' , '|' , '<' , '>') in position " +
           std::to_string(position) + " of Path Name";
}

// The installer on the destination page with the chooser open and active. D: is one more
// drive, in the folder "d".
class ChooserTest : public InstallerFixture {
protected:
    // The one-file list is a default. Tests that need other files or a space requirement write the
    // list again before OpenChooser.
    ChooserTest() : dDrive(root / "d") {
        std::filesystem::create_directories(dDrive);
        WriteList("1", {"a.txt,a.txt,0,0"});
    }

    void OpenChooser() {
        // The map is held by the fixture so that D: stays mapped after this helper returns, for
        // the rest of the test.
        withD = std::make_unique<plat::fs::ScopedDriveMap>(
            "C=" + cDrive.string() + ";D=" + dDrive.string() + ";P=" + package.string() + ";Z=/");
        StartSetup();
        ClickNext();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(State().PageIndex, 1);
        Browse();
    }

    // Qt reports a focus widget only for an active window, so the chooser is activated first.
    // Starting with the focus on OK lets a test tell whether a rejection moved it to Edit1.
    void Browse() {
        Wizard().Button4->click();
        ASSERT_TRUE(Chooser().isVisible());
        QApplication::setActiveWindow(&Chooser());
        Chooser().Button1->setFocus();
    }

    // Types `text` into Edit1 and presses OK.
    void PressOk(const std::string& text) {
        // click() does not take the focus, and it does nothing on a disabled button; tests below
        // rely on both.
        Chooser().Edit1->setText(QString::fromStdString(text));
        Chooser().Button1->click();
    }

    setup::TForm3& Chooser() { return program->Form3(); }
    std::string WizardDestination() { return Wizard().Label1->text().toStdString(); }
    std::string Edit1() { return Chooser().Edit1->text().toStdString(); }
    QWidget* Focused() { return QApplication::focusWidget(); }

    std::filesystem::path dDrive;
    std::unique_ptr<plat::fs::ScopedDriveMap> withD;
};

TEST_F(ChooserTest, EveryControlFitsAndEscIsNotCancel) {
    OpenChooser();
    setup::TForm3& c = Chooser();
    EXPECT_EQ(c.Client()->size(), QSize(374, 286));
    EXPECT_EQ(c.windowTitle(), "Select Destination Directory");
    EXPECT_TRUE(c.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(c.isModal());
    EXPECT_EQ(c.Button1->text(), "&Ok");
    EXPECT_EQ(c.Button2->text(), "&Cancel");
    EXPECT_EQ(c.DefaultButton(), c.Button1);
    EXPECT_EQ(c.Edit1->font().pointSize(), 10);

    // A Qt dialog normally closes on Esc, so this key press has to leave the chooser visible.
    c.Edit1->setFocus();
    QTest::keyClick(c.Edit1, Qt::Key_Escape);
    EXPECT_TRUE(c.isVisible());

    // Only the fit of the controls depends on the font, so the skip comes after the checks that
    // hold with any font.
    const std::string noFont = testing_support::WhyNoPinnedFont();
    if (!noFont.empty())
        GTEST_SKIP() << noFont;
    testing_support::ExpectEveryControlFits(*c.Client());
}

TEST_F(ChooserTest, AnExistingFolderIsAcceptedWithTheProductFolderUnderIt) {
    std::filesystem::create_directories(OnC("Apps"));
    OpenChooser();
    // With or without the trailing backslash, exactly one separator goes before the product
    // folder.
    for (const char* typed : {R"(C:\Apps\)", R"(C:\Apps)"}) {
        SCOPED_TRACE(typed);
        // An accepted OK hides the chooser, so the second round has to open it again.
        Browse();

        PressOk(typed);

        EXPECT_EQ(State().InstallDir, R"(C:\Apps\Tool)");
        EXPECT_EQ(State().DriveLetter, 'C');
        EXPECT_EQ(State().DriveNumber, 3);
        EXPECT_EQ(WizardDestination(), R"(C:\Apps\Tool)");
        EXPECT_FALSE(Chooser().isVisible());
        EXPECT_FALSE(std::filesystem::exists(OnC("Apps/Tool"))) << "the ready page offers it";
    }
}

// The wizard shows the free space of the chosen drive: here a file system of known size.
TEST_F(ChooserTest, TheWizardShowsTheFreeSpaceOfTheChosenDrive) {
    // The mount comes before Apps is created; mounted afterwards, it would hide that folder.
    ScopedTmpfs drive(dDrive, "640k");
    if (!drive.Failure().empty())
        GTEST_SKIP() << drive.Failure();
    std::filesystem::create_directories(dDrive / "Apps");
    OpenChooser();
    // A marker text, so that a label the chooser never updates cannot pass. 640k is 655360 bytes,
    // and divided by 1024 that reads "640 K".
    Wizard().SpaceFound->setText(QStringLiteral("stale"));

    PressOk(R"(D:\Apps)");

    EXPECT_EQ(State().InstallDir, R"(D:\Apps\Tool)");
    EXPECT_EQ(Wizard().SpaceFound->text().toStdString(), "640 K");
}

TEST_F(ChooserTest, AMissingFolderIsOfferedForCreation) {
    OpenChooser();
    Chooser().DirectoryListBox1->SetDirectory(R"(C:\)");
    const std::string question = R"(Dir (C:\New\Tool) Doesn't Exist, Create)";

    dialogs.Expect(MsgDlgType::Confirmation, question, ModalResult::No);
    PressOk(R"(C:\New)");
    EXPECT_TRUE(Chooser().isVisible());
    // Refusing the creation puts the focus in Edit1, ready for another path.
    EXPECT_EQ(Focused(), Chooser().Edit1);
    EXPECT_FALSE(std::filesystem::exists(OnC("New")));
    EXPECT_EQ(WizardDestination(), kInstallDir);

    dialogs.Expect(MsgDlgType::Confirmation, question, ModalResult::Yes);
    PressOk(R"(C:\New)");
    EXPECT_TRUE(std::filesystem::is_directory(OnC("New/Tool")));
    EXPECT_FALSE(Chooser().isVisible());
    EXPECT_EQ(WizardDestination(), R"(C:\New\Tool)");
    // Row 0 is the drive's root and row 1 the new folder. Reading the list again also replaces the
    // typed C:\New in Edit1 with the list's own folder.
    plat::DirectoryListBox& list = *Chooser().DirectoryListBox1;
    ASSERT_EQ(list.count(), 2) << "the list was read again";
    EXPECT_EQ(list.item(1)->text(), "New");
    EXPECT_EQ(Edit1(), R"(C:\)") << "and its change refilled Edit1";
}

// The text is trimmed before it is searched, so the quote in the third case is at 5, not at 7 as
// typed. InstallDir then holds the trimmed text without the product folder, which is added only
// once this check has passed.
TEST_F(ChooserTest, AForbiddenCharacterIsNamedByItsPosition) {
    struct Case {
        const char* typed;
        int position;
        const char* trimmed;
    };
    const Case cases[] = {
        {R"(C:\a|b?c)", 7, R"(C:\a|b?c)"},
        {R"(C:\a\\b)", 5, R"(C:\a\\b)"},
        {"  C:\\a\"b\t", 5, "C:\\a\"b"},
    };
    OpenChooser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.Expect(MsgDlgType::Warning, InvalidCharText(c.position), ModalResult::Ok);

        PressOk(c.typed);

        EXPECT_EQ(State().InstallDir, c.trimmed);
        EXPECT_TRUE(Chooser().isVisible());
        EXPECT_EQ(Focused(), Chooser().Button1) << "the focus stays where it was";
        EXPECT_EQ(WizardDestination(), kInstallDir);
    }
}

TEST_F(ChooserTest, AnUnusableDriveGivesTheDriveMessage) {
    struct Case {
        const char* typed;
        const char* shownLetter;
        const char* installDir;
        char driveLetter;
    };
    // Past the character check the path is built from the text as typed: the leading space stays
    // in InstallDir and becomes the drive letter. Empty text leaves only the added \Tool, so its
    // backslash is taken for the letter.
    const Case cases[] = {
        {R"( C:\Apps)", " ", R"( C:\Apps\Tool)", ' '},
        {R"(q:\Apps)", "Q", R"(q:\Apps\Tool)", 'q'},
        {"", "\\", R"(\Tool)", '\\'},
    };
    OpenChooser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each rejection moves the focus to Edit1. Without this reset the later rounds would find
        // it there already and prove nothing.
        Chooser().Button1->setFocus();
        dialogs.Expect(MsgDlgType::Warning, "Drive (" + std::string(c.shownLetter) + kNoDrive,
                       ModalResult::Ok);

        PressOk(c.typed);

        EXPECT_EQ(State().InstallDir, c.installDir);
        EXPECT_EQ(State().DriveLetter, c.driveLetter);
        EXPECT_TRUE(Chooser().isVisible());
        EXPECT_EQ(Focused(), Chooser().Edit1);
    }
}

TEST_F(ChooserTest, TooLittleFreeSpaceStopsBeforeTheFolderQuestion) {
    ScopedTmpfs small(dDrive, "64k");
    if (!small.Failure().empty())
        GTEST_SKIP() << small.Failure();
    // The third argument is the space the package requires: 1000000 / 1024 is 976.6, shown as 977
    // K, far more than the 64k drive holds.
    WriteList("1", {"a.txt,a.txt,0,0"}, "1000000");
    OpenChooser();
    // The expected text stops before the amount found, which this test does not pin down.
    dialogs.ExpectContaining(
        MsgDlgType::Confirmation,
        "Not Enough Space On Selected Destination\n(Need: 977 K Found: ", ModalResult::Ok);

    // D:\Missing does not exist either, but only the space box is expected: the folder question
    // comes later in the chain.
    PressOk(R"(D:\Missing)");

    EXPECT_EQ(State().InstallDir, R"(D:\Missing\Tool)");
    EXPECT_EQ(State().DriveNumber, 4);
    EXPECT_TRUE(Chooser().isVisible());
    EXPECT_EQ(Focused(), Chooser().Edit1);
    EXPECT_EQ(WizardDestination(), kInstallDir);
}

// Closing the chooser does not roll the state back: InstallDir keeps the rejected Q:\x\Tool. The
// wizard's label still shows the old destination, because only an accepted OK changes it.
TEST_F(ChooserTest, ARejectedOkThenCancelKeepsTheWizardsDestination) {
    struct Case {
        const char* how;
        void (*end)(setup::TForm3&);
    };
    const Case cases[] = {
        {"Cancel",
         [](setup::TForm3& chooser) {
             chooser.Button2->click();
         }},
        {"the close box",
         [](setup::TForm3& chooser) {
             chooser.close();
         }},
    };
    OpenChooser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Browse();
        dialogs.ExpectContaining(MsgDlgType::Warning, "Drive (Q: )", ModalResult::Ok);
        PressOk(R"(Q:\x)");

        c.end(Chooser());

        EXPECT_FALSE(Chooser().isVisible());
        EXPECT_EQ(State().InstallDir, R"(Q:\x\Tool)");
        EXPECT_EQ(WizardDestination(), kInstallDir);
    }
}

// Edit1 is filled from the list on each showing, so text left behind by a cancelled visit is lost.
TEST_F(ChooserTest, ShowingTheChooserRefillsEdit1FromTheList) {
    OpenChooser();
    const std::string listFolder = Chooser().DirectoryListBox1->Directory();
    EXPECT_EQ(Edit1(), listFolder);
    Chooser().Edit1->setText(QStringLiteral("typed but not accepted"));
    Chooser().Button2->click();

    Browse();

    EXPECT_EQ(Edit1(), listFolder);
}

TEST_F(ChooserTest, ChoosingADriveAndOpeningFoldersFillEdit1) {
    std::filesystem::create_directories(OnC("Apps/Sub"));
    OpenChooser();
    setup::TForm3& c = Chooser();
    plat::DirectoryListBox& list = *c.DirectoryListBox1;

    // Home selects the first drive, C:. The change passes from the drive box to the folder list
    // and from there to Edit1.
    QTest::keyClick(c.DriveComboBox1, Qt::Key_Home);
    EXPECT_EQ(Edit1(), R"(C:\)");

    // Item rectangles are in viewport coordinates, so the mouse events go to the viewport and not
    // to the list itself.
    const QPoint apps = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, apps);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, apps);
    EXPECT_EQ(Edit1(), R"(C:\Apps)");

    list.setFocus();
    // With C:\Apps open, the rows are C:\, Apps and Sub, so Sub is row 2.
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(Edit1(), R"(C:\Apps\Sub)");
    EXPECT_TRUE(c.isVisible()) << "Enter in the list opens a folder, it does not press OK";
    // Browsing fills only Edit1; the destination in the state waits for OK.
    EXPECT_EQ(State().InstallDir, kInstallDir);
}

TEST_F(ChooserTest, OkIsOutOfReachWhileTheInstallRunCopies) {
    // The listed file is not in the package, so the copy stops at a warning box, and the checks
    // run while that box is up.
    WriteList("1", {"missing.txt,missing.txt,0,0"});
    // With the folder already there, the run does not ask to create it.
    MakeInstallDir();
    OpenChooser();
    ClickNext();
    ASSERT_EQ(State().PageIndex, 2);
    const std::string destination = State().InstallDir;
    dialogs.ExpectContaining(MsgDlgType::Warning, "Could Not Open File", ModalResult::Ignore)
        .During([&] {
            EXPECT_FALSE(Chooser().isEnabled());
            PressOk(R"(C:\Elsewhere)");
            // The run has added a trailing backslash to InstallDir by now, hence the copy taken
            // beforehand. Had the disabled OK reacted, C:\Elsewhere would be here instead.
            EXPECT_EQ(State().InstallDir, destination + "\\");
        });

    ClickNext();

    // Nothing pending means the box did appear, and with it the checks made during it.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(Chooser().isEnabled());
    EXPECT_EQ(WizardDestination(), kInstallDir);
}

} // namespace
} // namespace setup_test
