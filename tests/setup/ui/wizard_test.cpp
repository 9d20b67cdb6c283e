/*
 * Drives the wizard through its real forms: a test writes a package list, starts the program,
 * clicks or presses keys, and reads the pages, buttons and installer state back. The constructor
 * supplies a plain list of one file, which a test may replace or delete before `StartSetup` reads
 * it. Message boxes are answered from `dialogs`, so an expectation has to be queued before the
 * click or start that raises the box. Where a test goes past the destination page, it either makes
 * the folder first or answers the question about creating it.
 */
#include "platform/forms/application.h"
#include "platform/forms/timer.h"
#include "setup/artwork.h"
#include "setup/backdrop_form.h"
#include "setup/chooser_form.h"
#include "setup/progress_form.h"
#include "setup/record/record_store.h"
#include "setup/wizard_form.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/layout_invariants.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace setup_test {
namespace {

using plat::ModalResult;
using plat::MsgDlgType;

const char* const kAbortQuestion = "Are You Sure You Want To Abort The Setup";

class WizardTest : public InstallerFixture {
protected:
    WizardTest() { WriteList("1", {"a.txt,a.txt,0,0"}); }

    // The state of Back, Next, Cancel and the two panels on one page.
    struct Buttons {
        bool backEnabled;
        const char* next;
        const char* cancel;
        bool panelsShown;
    };

    // `isVisible` is true only when the window itself is shown too, so use this while the wizard
    // is on screen. The captions are compared with their ampersands, which mark the shortcut keys.
    void ExpectButtons(const Buttons& expected) {
        Tform2& wizard = Wizard();
        EXPECT_EQ(wizard.Button1->isEnabled(), expected.backEnabled);
        EXPECT_EQ(wizard.Button2->text(), expected.next);
        EXPECT_EQ(wizard.Button3->text(), expected.cancel);
        EXPECT_EQ(wizard.Panel1->isVisible(), expected.panelsShown);
        EXPECT_EQ(wizard.Panel2->isVisible(), expected.panelsShown);
        EXPECT_EQ(wizard.Panel1->isEnabled(), expected.panelsShown);
    }

    // Queues the Ok for the box, so it goes before the click. Only the start of the text is given,
    // because the figures after it depend on the disk.
    void ExpectNotEnoughSpace() {
        dialogs.ExpectContaining(
            MsgDlgType::Confirmation,
            "Not Enough Space On Selected Destination\n(Need: ", ModalResult::Ok);
    }

    using Tform2 = setup::Tform2;
};

TEST_F(WizardTest, StartUpShowsTheProductOnTheBackdropAndTheWelcomePage) {
    StartSetup();

    setup::TForm1& backdrop = program->Form1();
    EXPECT_EQ(plat::Application::Title(), "Setup");
    EXPECT_TRUE(backdrop.windowState() & Qt::WindowMaximized);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is maximized, so its current geometry says nothing of its own size;
    // `normalGeometry` is what it would go back to.
    const QRect restored = backdrop.normalGeometry();
    EXPECT_EQ(restored.size(), QSize(488, 265)) << "the size it is restored to";
    // A centre falls on whole pixels, so each axis may be off by one; the sum of both may be 2.
    EXPECT_LE((restored.center() - screen.center()).manhattanLength(), 2) << "centred";
    EXPECT_EQ(backdrop.windowTitle(), "Olvane Setup");
    EXPECT_EQ(Wizard().windowTitle(), "Olvane Installation");
    EXPECT_EQ(Progress().windowTitle(), "Olvane Installation Progress");
    EXPECT_EQ(backdrop.Label1->text(), "Tool");
    EXPECT_EQ(backdrop.Label2->text(), "Tool");
    // `Label1` is the black copy, 3 pixels to the right of the yellow one and 5 below it.
    EXPECT_EQ(backdrop.Label1->pos() - backdrop.Label2->pos(), QPoint(3, 5)) << "the shadow";
    EXPECT_EQ(backdrop.Label2->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(backdrop.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(backdrop.imgBackgrnd->size(), backdrop.Client()->size()) << "stretched over it";
    EXPECT_EQ(State().SetupDir, "P:\\");
    EXPECT_EQ(State().RequiredBytes, 1000);
    EXPECT_EQ(State().PageIndex, 0);
    EXPECT_TRUE(Wizard().isVisible());
    // The progress window exists from the start, with its title set, but stays hidden until there
    // is something to copy.
    EXPECT_FALSE(Progress().isVisible());
    EXPECT_EQ(Heading(), "Welcome!");
    EXPECT_EQ(Wizard().Sentence1->text(),
              "This installation program will install Tool, on to your system.");
    EXPECT_EQ(Wizard().Label1->text(), R"(C:\Program Files\Dravo\Tool)");
    ExpectButtons({false, "&Next >", "&Cancel", false});
}

TEST_F(WizardTest, TheBackdropTimerBringsTheWizardForwardOnce) {
    StartSetup();
    plat::Timer* timer = program->Form1().Timer1;
    EXPECT_EQ(timer->Interval(), 1000);
    // Waiting runs the event loop, without which the timer could not fire. It ends as soon as the
    // timer has switched itself off; the ten seconds are only a limit for a slow machine, ten
    // times the interval.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->Enabled(); }, 10000));
    EXPECT_TRUE(Wizard().isVisible());
}

TEST_F(WizardTest, TheBackdropPictureRampsFromBlueToBlack) {
    QImage ramp = setup::BackdropRamp();
    ASSERT_EQ(ramp.size(), QSize(10, 400));
    EXPECT_EQ(ramp.pixel(0, 0), qRgb(0, 0, 254));
    EXPECT_EQ(ramp.pixel(9, 399), qRgb(0, 0, 0));
    // Neighbouring rows may be equal: 400 rows share at most the 255 values from 254 down to 0, so
    // a strict fall is impossible.
    for (int row = 1; row < 400; ++row)
        ASSERT_LE(qBlue(ramp.pixel(5, row)), qBlue(ramp.pixel(5, row - 1))) << "row " << row;
}

TEST_F(WizardTest, AMissingSetupListEndsTheProgramAtStartUp) {
    std::filesystem::remove(PackageFile("Setup.lst"));
    dialogs.Expect(MsgDlgType::Warning, "Error Reading Setup.Lst File, Setup Aborted",
                   ModalResult::Ok);

    StartSetup();
    // Runs the events still queued from the start, so that the state read below is the settled
    // one.
    plat::Application::ProcessMessages();

    EXPECT_TRUE(plat::Application::Terminated());
    EXPECT_FALSE(program->Form1().isVisible());
    // On a normal start the wizard is shown and stays on top of other windows; here it is
    // minimized and has lost that flag.
    EXPECT_TRUE(Wizard().windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(Wizard().windowFlags() & Qt::WindowStaysOnTopHint);
    // The label's text from before any product is known. Had the list been read, the product's
    // name would stand here.
    EXPECT_EQ(program->Form1().Label2->text(), "Test Label");
}

// A list of random bytes names no product: the wizard ends at start-up with its box, before
// the destination or anything of the product's is written.
TEST_F(WizardTest, AProductLineThatIsNotTextEndsTheProgramAtStartUp) {
    // The zero byte is added as a string of its own because a literal converted to `std::string`
    // ends at its first zero. The lines after the first are well formed, so only the product line
    // can be what stops the start.
    WritePackageFile("Setup.lst", std::string("\x8f\x01\xfe\x1bq") + std::string(1, '\0') +
                                      "z\r\nVersion 1\r\n1000\r\n1\r\ntool.exe,tool.exe,0,0\r\n");
    dialogs.Expect(MsgDlgType::Warning, "Invalid Product Name In Setup.Lst File, Setup Aborted",
                   ModalResult::Ok);

    StartSetup();
    plat::Application::ProcessMessages();

    EXPECT_TRUE(plat::Application::Terminated());
    EXPECT_FALSE(program->Form1().isVisible());
    EXPECT_EQ(program->Form1().Label2->text(), "Test Label");
    EXPECT_FALSE(std::filesystem::exists(OnC("Program Files/Dravo")));
    EXPECT_FALSE(std::filesystem::exists(setup::record::ProductsFolder()));
}

TEST_F(WizardTest, EveryControlFitsOnEveryPage) {
    MakeInstallDir();
    StartSetup();
    Tform2& w = Wizard();
    EXPECT_EQ(w.Client()->size(), QSize(472, 325));
    EXPECT_EQ(Progress().Client()->size(), QSize(264, 78));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Progress().windowFlags() & Qt::WindowStaysOnTopHint);
    // The progress window has no close button, so the user cannot close it from its title bar
    // during a copy.
    EXPECT_FALSE(Progress().windowFlags() & Qt::WindowCloseButtonHint);
    const std::string noFont = testing_support::WhyNoPinnedFont();
    // The sizes and flags above hold with any font. Whether the texts fit depends on the font's
    // widths, so that part is checked only with the pinned one.
    if (!noFont.empty())
        GTEST_SKIP() << noFont;
    testing_support::ExpectEveryControlFits(*Progress().Client());
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(Heading());
        testing_support::ExpectEveryControlFits(*w.Client());
        // Two clicks reach the third page. A third Next, on the ready page, would start the
        // install.
        if (page < 2)
            ClickNext();
    }
}

TEST_F(WizardTest, NextAndBackWalkThePages) {
    MakeInstallDir();
    StartSetup();

    ClickNext();
    EXPECT_EQ(Heading(), "Select Destination");
    EXPECT_EQ(Wizard().Sentence1->text(), "Select The Directory Where Tool Will Be Installed");
    // The destination shown on the welcome page is in the state once Next has been clicked.
    EXPECT_EQ(State().InstallDir, kInstallDir);
    EXPECT_EQ(State().DriveLetter, 'C');
    // Drives are numbered from A as 1, so C is 3.
    EXPECT_EQ(State().DriveNumber, 3);
    // The list asks for 1000 bytes, a little under 1024, and the page shows them as 1 K and not as
    // 0.
    EXPECT_EQ(Wizard().SpaceRequired->text(), "1 K");
    ExpectButtons({true, "&Next >", "&Cancel", true});

    ClickNext();
    EXPECT_EQ(Heading(), "Ready To Install!");
    ExpectButtons({true, "&Next >", "&Cancel", false});

    ClickBack();
    EXPECT_EQ(Heading(), "Select Destination");
    ClickBack();
    EXPECT_EQ(Heading(), "Welcome!");
    ExpectButtons({false, "&Next >", "&Cancel", false});
    EXPECT_EQ(State().PageIndex, 0);
}

// A product name in Windows-1252 shows as such, and the destination built from it keeps its
// bytes from the page's label into the installer's state.
TEST_F(WizardTest, TheDestinationKeepsTheBytesOfAProductNameInWindows1252) {
    // The first line is a comment and is passed over, so the product is the second. In
    // Windows-1252 its last letter is the single byte E9.
    WritePackageFile("Setup.lst", "; test package\r\nCaf\xE9\r\nVersion 1\r\n1000\r\n0\r\n");
    StartSetup();
    EXPECT_EQ(Wizard().Label1->text(), QString::fromUtf16(u"C:\\Program Files\\Dravo\\Caf\u00E9"));

    ClickNext();

    EXPECT_EQ(Heading(), "Select Destination");
    // Still the one byte E9. Had the label's text been turned into UTF-8 on its way to the state,
    // two bytes would stand here.
    EXPECT_EQ(State().InstallDir, "C:\\Program Files\\Dravo\\Caf\xE9");
}

// A failing space check keeps the page, whichever way the click was to go.
TEST_F(WizardTest, AFailingSpaceCheckKeepsThePage) {
    enum class Click { Next, Back };
    struct Case {
        const char* name;
        int page;
        Click click;
        const char* heading;
    };
    const Case cases[] = {
        {"Next on the welcome page", 0, Click::Next, "Welcome!"},
        {"Back on the ready page", 2, Click::Back, "Ready To Install!"},
    };
    // Once is enough: the folder lies on the test's drive C: and outlives the program that each
    // case starts anew.
    MakeInstallDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program of the case before is destroyed first, so that two sets of forms never exist
        // side by side.
        program.reset();
        StartSetup();
        if (c.page == 2)
            WalkToReadyPage();
        // Raised only now, after the walk to the page: the clicks on the way check the space as
        // well and would fail too early.
        State().RequiredBytes = 1E18;
        ExpectNotEnoughSpace();

        if (c.click == Click::Next)
            ClickNext();
        else
            ClickBack();

        EXPECT_EQ(State().PageIndex, c.page);
        EXPECT_EQ(Heading(), c.heading);
    }
}

TEST_F(WizardTest, TheReadyPageOffersToCreateAMissingDestination) {
    StartSetup();
    ClickNext();
    const std::string question = R"(Dir (C:\Program Files\Dravo\Tool) Doesn't Exist, Create)";
    // The question comes on leaving the destination page. No keeps that page with its buttons and
    // panels unchanged, so the same click can be tried again; Yes makes the folder with its
    // parents and goes on.
    dialogs.Expect(MsgDlgType::Confirmation, question, ModalResult::No);

    ClickNext();
    EXPECT_EQ(State().PageIndex, 1);
    EXPECT_EQ(Heading(), "Select Destination");
    ExpectButtons({true, "&Next >", "&Cancel", true});

    dialogs.Expect(MsgDlgType::Confirmation, question, ModalResult::Yes);
    ClickNext();
    EXPECT_EQ(State().PageIndex, 2);
    EXPECT_TRUE(std::filesystem::is_directory(OnC("Program Files/Dravo/Tool")));
}

TEST_F(WizardTest, EnterPressesNextAndEscPressesCancel) {
    StartSetup();
    // Only an active window has a focus widget. Without this, `focusWidget` could be null and the
    // keys would have nowhere to go.
    QApplication::setActiveWindow(&Wizard());
    Wizard().Button2->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(State().PageIndex, 1);

    dialogs.Expect(MsgDlgType::Confirmation, kAbortQuestion, ModalResult::No);
    // The focus is looked up again for each key, as a page change may have moved it. Answering No
    // must leave the program running, so that the second Esc has something to end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(plat::Application::Terminated());

    dialogs.Expect(MsgDlgType::Confirmation, kAbortQuestion, ModalResult::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(plat::Application::Terminated());
}

TEST_F(WizardTest, TheCloseBoxOnlyHidesTheWizardAndTheBackdropEndsTheProgram) {
    StartSetup();

    // Closing the wizard only takes it off the screen; the backdrop is the main window, and
    // closing it is what ends the program.
    Wizard().close();
    EXPECT_FALSE(Wizard().isVisible());
    EXPECT_FALSE(plat::Application::Terminated());

    program->Form1().close();
    EXPECT_TRUE(plat::Application::Terminated());
}

TEST_F(WizardTest, BrowseShowsTheChooser) {
    StartSetup();
    ClickNext();
    // `click` returns with the chooser still open, so the chooser does not hold up its caller.
    Wizard().Button4->click();
    EXPECT_TRUE(program->Form3().isVisible());
    EXPECT_EQ(program->Form3().windowTitle(), "Select Destination Directory");
}

} // namespace
} // namespace setup_test
