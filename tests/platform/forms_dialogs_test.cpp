/*
 * Checks what plat::MessageDlg shows and returns, using real Qt boxes. MessageDlg blocks until its
 * box closes, so a test first queues an action with WhenBoxOpens, and that action runs inside the
 * box's modal loop, inspects the box and closes it. The last test puts a DialogRecorder in place
 * of the real box and checks that an unscripted box counts as a failure.
 */
#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "tests/support/recorders.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using plat::ModalResult;
using plat::MsgDlgButtons;
using plat::MsgDlgType;

// Acts on the real Qt box once it is open, from inside its modal loop.
void WhenBoxOpens(std::function<void(QMessageBox*)> action) {
    // The zero timer fires once an event loop runs, which is the box's own. Call this before
    // MessageDlg, and let the action close the box, or MessageDlg never returns.
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(box);
    });
}

struct KeyCase {
    MsgDlgButtons buttons;
    Qt::Key key;
    ModalResult expected;
};

// With a single button the first is also the last, so both keys answer Ok.
TEST(QtMessageBoxes, EnterPressesTheFirstButtonAndEscTheLast) {
    const KeyCase cases[] = {
        {MsgDlgButtons::Ok, Qt::Key_Return, ModalResult::Ok},
        {MsgDlgButtons::Ok, Qt::Key_Escape, ModalResult::Ok},
        {MsgDlgButtons::YesNo, Qt::Key_Return, ModalResult::Yes},
        {MsgDlgButtons::YesNo, Qt::Key_Escape, ModalResult::No},
        {MsgDlgButtons::AbortIgnore, Qt::Key_Return, ModalResult::Abort},
        {MsgDlgButtons::AbortIgnore, Qt::Key_Escape, ModalResult::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key ") + std::to_string(c.key) + " answer " +
                     plat::ToString(c.expected));
        // The key is copied into the action, which runs later, from the timer.
        WhenBoxOpens([key = c.key](QMessageBox* box) { QTest::keyClick(box, key); });
        EXPECT_EQ(plat::MessageDlg("text", MsgDlgType::Confirmation, c.buttons), c.expected);
    }
}

TEST(QtMessageBoxes, TitlesIconsAndText) {
    WhenBoxOpens([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Warning");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "line one\nline two");
        QTest::keyClick(box, Qt::Key_Return);
    });
    plat::MessageDlg("line one\nline two", MsgDlgType::Warning, MsgDlgButtons::Ok);
    WhenBoxOpens([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Confirm");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QTest::keyClick(box, Qt::Key_Return);
    });
    plat::MessageDlg("?", MsgDlgType::Confirmation, MsgDlgButtons::YesNo);
    WhenBoxOpens([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Information");
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        QTest::keyClick(box, Qt::Key_Return);
    });
    plat::MessageDlg("done", MsgDlgType::Information, MsgDlgButtons::Ok);
}

// A box with a short text is still wide enough for the window manager to show its title
// beside the frame's icon and its three buttons, each about a title bar high.
TEST(QtMessageBoxes, EveryKindIsWideEnoughForItsTitle) {
    // The title belongs to the whole application, so it is cleared at the end for the tests that
    // follow.
    plat::Application::SetTitle("hostprobe");
    for (auto type : {MsgDlgType::Warning, MsgDlgType::Confirmation, MsgDlgType::Error,
                      MsgDlgType::Information}) {
        SCOPED_TRACE(plat::ToString(type));
        int width = 0, needed = 0;
        WhenBoxOpens([&](QMessageBox* box) {
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            const QFontMetrics metrics(font);
            // The title's width plus six title bar heights: with a font 16 pixels high, 96 pixels
            // beyond the text.
            needed = metrics.horizontalAdvance(box->windowTitle()) + 6 * metrics.height();
            // Measured here because the box can be reached only while its loop runs; the captured
            // locals outlive the call.
            width = box->width();
            QTest::keyClick(box, Qt::Key_Return);
        });
        plat::MessageDlg("Disk full", type, MsgDlgButtons::Ok);
        EXPECT_GE(width, needed);
    }
    plat::Application::SetTitle("");
}

// Unlike Esc, which answers with the last button, closing the box gives None whatever buttons it
// has.
TEST(QtMessageBoxes, ClosingFromTheTitleBarIsNoAnswer) {
    for (auto buttons : {MsgDlgButtons::Ok, MsgDlgButtons::YesNo, MsgDlgButtons::AbortIgnore}) {
        WhenBoxOpens([](QMessageBox* box) { box->close(); });
        EXPECT_EQ(plat::MessageDlg("x", MsgDlgType::Warning, buttons), ModalResult::None);
    }
}

TEST(DialogRecorder, FailsOnABoxNobodyExpected) {
    // Passes only if the block makes exactly one nonfatal failure containing this text. The
    // recorder lives inside the block, so its destructor runs under the same watch.
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::DialogRecorder dialogs;
            plat::MessageDlg("surprise", MsgDlgType::Warning, MsgDlgButtons::Ok);
        },
        "unexpected box: Warning \"surprise\"");
}

} // namespace
