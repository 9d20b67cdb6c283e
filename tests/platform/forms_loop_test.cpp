#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "tests/support/recorders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using plat::Application;
using plat::ModalResult;
using plat::MsgDlgButtons;
using plat::MsgDlgType;
using testing_support::DialogRecorder;

class ProgramLoop : public ::testing::Test {
protected:
    ProgramLoop() { Application::ResetTerminated(); }
    ~ProgramLoop() override {
        Application::SetMainForm(nullptr);
        Application::ResetTerminated();
    }
};

// Qt would let an escaping exception unwind through itself; the connection reports it and
// the code after the emit goes on.
TEST_F(ProgramLoop, AnErrorInAConnectedHandlerIsShownOnceAndStaysThere) {
    DialogRecorder dialogs;
    dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);
    QPushButton button;
    int argumentSeen = -1;
    plat::Connect(&button, &QPushButton::clicked, &button, [&](bool checked) {
        argumentSeen = checked;
        throw plat::EInOutError(5);
    });
    const unsigned failures = Application::HandlerFailures();

    button.click();

    EXPECT_EQ(argumentSeen, 0);
    EXPECT_EQ(Application::HandlerFailures(), failures + 1);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// A posted call that fails inside a box's own loop is reported from there, and the box
// goes on waiting for its answer.
TEST_F(ProgramLoop, APostedCallFailingInsideAModalBoxIsShownThere) {
    QObject receiver;
    bool posted = false;
    DialogRecorder dialogs;
    dialogs.Expect(MsgDlgType::Warning, "Invalid ByteSize", ModalResult::Ok).OpenUntil([&] {
        return dialogs.Shown().size() == 2;
    });
    dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);

    plat::Post(&receiver, [&] {
        posted = true;
        throw plat::EInOutError(5);
    });
    plat::MessageDlg("Invalid ByteSize", MsgDlgType::Warning, MsgDlgButtons::Ok);

    EXPECT_TRUE(posted);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// The end asked for inside a handler waits until that handler is done: a box shown after
// it is a real box that waits for its answer, and the windows stay.
TEST_F(ProgramLoop, AnEndAskedForInsideAHandlerWaitsForTheOutermostLoop) {
    plat::Form form;
    form.show();
    Application::SetMainForm(&form);
    ModalResult answer = ModalResult::None;
    bool formShownWhileAsking = false;
    QObject receiver;
    plat::Post(&receiver, [&] {
        Application::Terminate();
        QTimer::singleShot(50, [&] {
            formShownWhileAsking = form.isVisible();
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::No)->click();
        });
        answer = plat::MessageDlg("Are You Sure You Want To Abort The Setup",
                                  MsgDlgType::Confirmation, MsgDlgButtons::YesNo);
    });

    EXPECT_EQ(Application::Run(), 0);

    EXPECT_EQ(answer, ModalResult::No);
    EXPECT_TRUE(formShownWhileAsking);
    EXPECT_TRUE(form.isVisible()) << "ending the program closes no window by itself";
}

TEST_F(ProgramLoop, ClosingTheMainWindowEndsTheLoop) {
    plat::Form form;
    plat::Form other;
    form.show();
    other.show();
    Application::SetMainForm(&form);
    QObject receiver;
    plat::Post(&receiver, [&] { other.close(); });
    plat::Post(&receiver, [&] {
        EXPECT_FALSE(Application::Terminated()) << "only the main window ends the program";
        form.close();
    });

    EXPECT_EQ(Application::Run(), 0);
    EXPECT_TRUE(Application::Terminated());
}

TEST_F(ProgramLoop, AnEndAskedForBeforeTheLoopEndsItAtOnce) {
    Application::Terminate();
    bool dispatched = false;
    QObject receiver;
    plat::Post(&receiver, [&] { dispatched = true; });

    EXPECT_EQ(Application::Run(), 0);
    EXPECT_FALSE(dispatched);
    QCoreApplication::processEvents();
}

} // namespace
