// Boxes and secondary windows belong to the window the user works in: they stand in front
// of it and give it the keyboard back when they go. (The same on a real window manager is
// tested with setup's windows in tests/setup/desktop.)
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using plat::ModalResult;
using plat::MsgDlgButtons;
using plat::MsgDlgType;

// Waits, with a limit that only turns a hang into a failure, for `ready`.
bool WaitFor(const std::function<bool()>& ready) {
    return QTest::qWaitFor(ready, 20000);
}

bool Active(const QWidget& window) {
    return WaitFor([&] { return QApplication::activeWindow() == &window; });
}

// Two forms the way setup has them: a main window and one that stays on top of it.
class WindowOrder : public testing::Test {
protected:
    void SetUp() override {
        plat::Application::SetMainForm(&backdrop);
        backdrop.SetCaption("backdrop");
        wizard.SetCaption("wizard");
        // A window without a size is never shown by the platform.
        for (plat::Form* form : {&backdrop, &wizard, &progress})
            form->SetClientSize(200, 100);
        wizard.SetStayOnTop(true);
        backdrop.show();
        wizard.show();
        wizard.activateWindow();
        ASSERT_TRUE(Active(wizard));
    }
    void TearDown() override { plat::Application::SetMainForm(nullptr); }

    // Opens a real box and, from inside its loop, hands it to `look` and presses Enter.
    void OpenBox(std::function<void(QMessageBox*)> look) {
        QTimer::singleShot(0, [look] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            look(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(plat::MessageDlg("text", MsgDlgType::Warning, MsgDlgButtons::AbortIgnore),
                  ModalResult::Abort);
    }

    plat::Form backdrop;
    plat::Form wizard;
    plat::Form progress;
};

TEST_F(WindowOrder, ABoxBelongsToTheActiveWindowAndStaysOnTopWithIt) {
    OpenBox([&](QMessageBox* box) {
        EXPECT_EQ(box->parentWidget(), &wizard);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    });
    EXPECT_TRUE(Active(wizard)) << "the keyboard is back with the wizard";
}

// While the window system hands the keyboard on, no window is active for a moment; a box
// opened then still belongs to the window that was active last.
TEST_F(WindowOrder, ABoxOpenedWhileNoWindowIsActiveBelongsToTheLastActive) {
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    OpenBox([&](QMessageBox* box) { EXPECT_EQ(box->parentWidget(), &wizard); });
}

// The backdrop may have the keyboard, but a box must still be seen in front of the
// wizard, which stays on top of it.
TEST_F(WindowOrder, ABoxStaysOnTopWhileAWindowOfTheProgramDoes) {
    backdrop.activateWindow();
    ASSERT_TRUE(Active(backdrop));
    OpenBox([&](QMessageBox* box) {
        EXPECT_EQ(box->parentWidget(), &backdrop);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    });
    wizard.hide();
    OpenBox([&](QMessageBox* box) {
        EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint) << "none stays on top now";
    });
}

TEST_F(WindowOrder, ASecondaryWindowBelongsToTheWindowItWasOpenedFrom) {
    progress.show();
    ASSERT_NE(progress.windowHandle(), nullptr);
    EXPECT_EQ(progress.windowHandle()->transientParent(), wizard.windowHandle());
    progress.activateWindow();
    ASSERT_TRUE(Active(progress));
    // A box over the secondary window goes back to it, not to the wizard.
    OpenBox([&](QMessageBox* box) { EXPECT_EQ(box->parentWidget(), &progress); });
    ASSERT_TRUE(Active(progress));
    progress.hide();
    EXPECT_TRUE(Active(wizard)) << "the wizard has the keyboard again";
}

// The graph window is made by the main window, and a splash that goes by itself may be in
// front when it appears: the window it was made by stays its owner, and it outlives the
// splash.
TEST_F(WindowOrder, AWindowMadeWithAnOwnerBelongsToItWhateverIsInFront) {
    plat::Form owned(&backdrop);
    owned.SetClientSize(200, 100);
    owned.show();
    ASSERT_NE(owned.windowHandle(), nullptr);
    EXPECT_EQ(owned.windowHandle()->transientParent(), backdrop.windowHandle());
    wizard.hide();
    EXPECT_TRUE(owned.isVisible());
    EXPECT_EQ(owned.windowHandle()->transientParent(), backdrop.windowHandle());
}

TEST_F(WindowOrder, TheMainWindowBelongsToNoOther) {
    backdrop.hide();
    backdrop.show();
    EXPECT_EQ(backdrop.windowHandle()->transientParent(), nullptr);
}

// A window hidden while another had the keyboard leaves the keyboard where it is.
TEST_F(WindowOrder, AWindowHiddenInTheBackgroundTakesNothingAlong) {
    progress.show();
    progress.activateWindow();
    ASSERT_TRUE(Active(progress));
    backdrop.activateWindow();
    ASSERT_TRUE(Active(backdrop));
    progress.hide();
    QApplication::processEvents();
    EXPECT_TRUE(Active(backdrop));
}

} // namespace
