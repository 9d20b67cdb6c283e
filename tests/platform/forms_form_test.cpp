/*
 * Checks the keyboard, focus and closing rules of plat::Form, and how plat::Memo keeps its lines.
 * The fixture fills a form with edits and buttons, counts the clicks on each button, and shows and
 * activates the window before a test moves the focus. The Memo tests need no window and read the
 * box back through Lines().
 */
#include "platform/forms/form.h"
#include "platform/forms/memo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with the controls the key and focus rules care about.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetClientSize(300, 200);
        // The controls are created without a parent; this hands them to the client area, which
        // then owns them. It comes before show(), so they appear with the window. The casts give
        // the list one element type.
        for (auto* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo),
                        static_cast<QWidget*>(memo), static_cast<QWidget*>(ok),
                        static_cast<QWidget*>(cancel), static_cast<QWidget*>(other)})
            w->setParent(form.Client());
        combo->setEditable(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
        form.SetDefaultButton(ok);
        form.SetCancelButton(cancel);
        form.show();
        // Without an active window setFocus() would not move the focus, and the Enter and exit
        // tests rely on it.
        QApplication::setActiveWindow(&form);
    }

    plat::Form form;
    QLineEdit* edit = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QPushButton* ok = new QPushButton("ok");
    QPushButton* cancel = new QPushButton("cancel");
    QPushButton* other = new QPushButton("other");
    int okClicks = 0, cancelClicks = 0, otherClicks = 0;
};

TEST_F(FormFixture, ClientAreaHasTheExactSize) {
    EXPECT_EQ(form.Client()->size(), QSize(300, 200));
}

TEST_F(FormFixture, EnterPressesTheDefaultButtonFromEditsAndCombos) {
    edit->setFocus();
    // Sent to whichever widget holds the focus, as a typed key would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    combo->setFocus();
    // Key_Enter is the keypad's key, a different code from Key_Return; both must press the default
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, 2);
}

TEST_F(FormFixture, EnterStaysWithAFocusedButtonAndAMemo) {
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(okClicks, 0);
    // The memo took the key as a line break, so the default button was not pressed.
    EXPECT_EQ(memo->toPlainText(), "\n");
}

TEST_F(FormFixture, EscPressesTheCancelButtonOnlyWhenEnabled) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    cancel->setEnabled(false);
    // With the button disabled this second Esc does nothing, so the count stays at 1.
    QTest::keyClick(edit, Qt::Key_Escape);
    ok->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
}

TEST_F(FormFixture, ExitHandlerRunsWhenFocusMovesToAnotherControlOfTheWindow) {
    int exits = 0;
    form.SetExitHandler(combo, [&] { ++exits; });
    combo->setFocus();
    combo->lineEdit()->setFocus(); // moving within the control is no exit
    EXPECT_EQ(exits, 0);
    edit->setFocus();
    EXPECT_EQ(exits, 1);
    // The edit already has the focus, so nothing moves and the handler does not run again.
    edit->setFocus();
    EXPECT_EQ(exits, 1);
}

// Focus goes to another window here, and not to another control of the same form, so it is no
// exit.
TEST_F(FormFixture, ExitHandlerDoesNotRunWhenTheWindowLosesFocus) {
    int exits = 0;
    form.SetExitHandler(edit, [&] { ++exits; });
    edit->setFocus();
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    EXPECT_EQ(exits, 0);
}

TEST_F(FormFixture, CloseQueryCanKeepTheWindowOpen) {
    bool allow = false;
    // Reads `allow` at each close, so the same handler first refuses and then agrees.
    form.OnCloseQuery = [&] {
        return allow;
    };
    EXPECT_FALSE(form.close());
    allow = true;
    EXPECT_TRUE(form.close());
}

// A new box counts its empty first line, so "a" becomes the second line. After ClearLines there is
// no line at all, and "c" becomes the first.
TEST(Memo, ANewBoxHoldsOneEmptyLineAndAnEmptiedBoxNone) {
    plat::Memo memo;
    EXPECT_EQ(memo.Lines(), std::vector<std::string>{""});
    memo.AddLine("a");
    memo.AddLine("");
    memo.AddLine("b");
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"", "a", "", "b"}));
    memo.ClearLines();
    EXPECT_TRUE(memo.Lines().empty());
    memo.AddLine("c");
    EXPECT_EQ(memo.Lines(), std::vector<std::string>{"c"});
}

// A long run's box: the oldest lines leave from the top, and there is nothing to undo. A box
// of a thousand lines drops them as one of the default hundred thousand does.
TEST(Memo, KeepsTheLastLinesAndNoUndoHistory) {
    constexpr int maxLines = 1000;
    constexpr int added = maxLines + 5;
    plat::Memo memo(nullptr, maxLines);
    for (int i = 1; i <= added; ++i)
        memo.AddLine(std::to_string(i));
    // Sent before the lines are read, so an undo that worked would show as a missing last line.
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);

    // The oldest lines leave a tenth of the box at a time, and never later than needed.
    std::vector<std::string> lines = memo.Lines();
    // These two stop the test on an empty box, where back() and front() would be undefined. The
    // size must lie between 900 and 1000.
    ASSERT_LE(lines.size(), static_cast<size_t>(maxLines));
    ASSERT_GE(lines.size(), static_cast<size_t>(maxLines * 9 / 10));
    EXPECT_EQ(lines.back(), std::to_string(added)) << "undo took a line back";
    // The lines kept must be the newest without a gap: if 905 remain of 1005, the first is 101.
    EXPECT_EQ(lines.front(), std::to_string(added - static_cast<int>(lines.size()) + 1));
}

} // namespace
