// The one-line rule of edit boxes: pasted, dropped, typed or set text never brings a line
// break or a control character into the box.
#include "platform/forms/one_line.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An edit box under the one-line rule, set up before each test touches it.
class OneLineEdit : public ::testing::Test {
protected:
    OneLineEdit() { plat::KeepToOneLine(&edit); }

    // Sends the text in a bare key event, so a control character can arrive as if typed, whatever
    // key would make it.
    void Type(const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    }

    QLineEdit edit;
};

TEST_F(OneLineEdit, APasteKeepsItsFirstLine) {
    struct Case {
        const char* name;
        QString before;
        int cursor;
        QString pasted;
        QString after;
        int cursorAfter;
    };
    // For "into the middle", X goes in between a and b, the rest is dropped, and the cursor stands
    // after X at 2.
    const Case cases[] = {
        {"LF", "", 0, "127.0.0.1\nphantom.example", "127.0.0.1", 9},
        {"CR LF", "", 0, "a.example\r\nb.example\r\n", "a.example", 9},
        {"CR", "", 0, "a\rb", "a", 1},
        {"into the middle", "ab", 1, "X\nY\nZ", "aXb", 2},
        {"a break first pastes nothing", "ab", 2, "\nY", "ab", 2},
        {"one line with controls", "", 0,
         "a\tb\x01"
         "c",
         "abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit.setText(c.before);
        // Comes after setText, which moves the cursor to the end.
        edit.setCursorPosition(c.cursor);
        QApplication::clipboard()->setText(c.pasted);
        edit.paste();
        EXPECT_EQ(edit.text(), c.after);
        EXPECT_EQ(edit.cursorPosition(), c.cursorAfter);
    }
}

TEST_F(OneLineEdit, ControlCharactersAreNotTakenHoweverTheyCome) {
    Type("a");
    Type(QString(QChar(1)));
    Type("\t");
    Type("b");
    EXPECT_EQ(edit.text(), "ab");

    // Input methods commit text without key presses, a separate way in.
    QInputMethodEvent composed;
    // The literal is split because \x1b would otherwise take the d as another hex digit.
    composed.setCommitString("c\x1b"
                             "d");
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.text(), "abcd");

    // The tab is dropped and the text ends at the break, leaving xy.
    edit.setText("x\ty\nz");
    EXPECT_EQ(edit.text(), "xy");
}

} // namespace
