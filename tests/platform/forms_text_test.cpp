#include "platform/forms/application.h"
#include "platform/forms/combo_items.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"
#include "tests/support/shown_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TextCase {
    const char* what;
    std::string bytes;
    QString shown;
};

// Every byte string comes back from a widget exactly as it went in, and shows as UTF-8
// where it is valid UTF-8 and as Windows-1252 characters elsewhere.
const TextCase kTexts[] = {
    {"ASCII", "a.example", QStringLiteral("a.example")},
    {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", QString::fromUtf16(u"caf\u00E9 \u20AC")},
    {"Windows-1252", "caf\xE9", QString::fromUtf16(u"caf\u00E9")},
    {"Windows-1252 high controls", "\x80\x85\x99\x9F",
     QString::fromUtf16(u"\u20AC\u2026\u2122\u0178")},
    {"unassigned Windows-1252", "\x81\x8D\x8F\x90\x9D",
     QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
    {"mixed", "\xC3\xA9\xE9", QString::fromUtf16(u"\u00E9\u00E9")},
    {"truncated sequence", "x\xE2\x82", QString::fromUtf16(u"x\u00E2\u201A")},
    {"overlong form", "\xC0\xAF", QString::fromUtf16(u"\u00C0\u00AF")},
    {"surrogate half", "\xED\xA0\x80", QString::fromUtf16(u"\u00ED\u00A0\u20AC")},
    {"control bytes", std::string("\x01\x1A\x7F", 3), QString::fromUtf16(u"\u0001\u001A\u007F")},
};

TEST(TextConversion, ShowsEachText) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::ToQ(c.bytes), c.shown);
    }
}

// Items that show alike each give back their own bytes, however many there are (more than
// 200,000 here): the bytes travel with the item, not in a table of shown texts.
TEST(ComboItems, EachItemGivesBackItsOwnBytes) {
    QComboBox combo;
    combo.setEditable(true);
    std::vector<std::string> items;
    for (const TextCase& c : kTexts)
        items.push_back(c.bytes);
    for (int i = 0; i < 205'000; ++i)
        items.push_back("h" + std::to_string(i) + "\xE9");
    for (int i = 0; i < 5'000; ++i)
        items.push_back("h" + std::to_string(i) + "\xC3\xA9");
    for (const std::string& item : items)
        plat::AddItem(&combo, item);
    for (int i = 0; i < combo.count(); ++i)
        ASSERT_EQ(plat::ItemBytes(&combo, i), items[size_t(i)]) << "item " << i;
    for (int i = 0; i < int(std::size(kTexts)); ++i) {
        SCOPED_TRACE(kTexts[i].what);
        combo.setCurrentIndex(i);
        EXPECT_EQ(combo.currentText(), kTexts[i].shown);
        EXPECT_EQ(plat::TextBytes(&combo), kTexts[i].bytes);
    }
}

// One shown text, two possible sources: a text typed by the user, which came through no
// conversion, is UTF-8, also where it starts from an item's text.
TEST(ComboItems, TypedTextIsUtf8) {
    QComboBox combo;
    combo.setEditable(true);
    plat::AddItem(&combo, "caf\xE9");
    combo.setCurrentIndex(0);
    QTest::keyClicks(combo.lineEdit(), "s");
    EXPECT_EQ(plat::TextBytes(&combo), "caf\xC3\xA9s");

    QLineEdit edit;
    edit.setText(QString::fromUtf16(u"na\u00EFve"));
    EXPECT_EQ(plat::FromQ(edit.text()), "na\xC3\xAFve");
}

TEST(ComboItems, SetItemsKeepsTheTextAndItsBytes) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int current;       // the item shown, or -1 for a typed text
        std::string typed; // the text shown when no item is
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"an item, more appended", {"a", "caf\xE9"}, 1, "", {"a", "caf\xE9", "b"}},
        {"an item that moves", {"caf\xC3\xA9", "caf\xE9"}, 1, "", {"x", "caf\xC3\xA9", "caf\xE9"}},
        {"an item that goes", {"a", "caf\xE9"}, 1, "", {"a"}},
        {"a typed text", {"a"}, -1, "typed", {"b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QComboBox combo;
        combo.setEditable(true);
        for (const std::string& item : c.before)
            plat::AddItem(&combo, item);
        combo.setCurrentIndex(c.current);
        if (c.current < 0)
            combo.setEditText(QString::fromStdString(c.typed));
        const QString text = combo.currentText();
        const std::string bytes = plat::TextBytes(&combo);

        plat::SetItems(&combo, c.after);

        ASSERT_EQ(combo.count(), int(c.after.size()));
        for (int i = 0; i < combo.count(); ++i)
            EXPECT_EQ(plat::ItemBytes(&combo, i), c.after[size_t(i)]);
        EXPECT_EQ(combo.currentText(), text);
        EXPECT_EQ(plat::TextBytes(&combo), bytes);
    }
}

// A label's or an edit box's text set from bytes gives those bytes back while it is shown;
// what the user typed over it comes back as UTF-8.
TEST(CarriedTexts, LabelsAndEditBoxesGiveBackTheirBytes) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.what);
        QLabel label;
        plat::SetPlainText(&label, c.bytes);
        EXPECT_EQ(plat::PlainText(&label), c.bytes);
        QLineEdit edit;
        plat::SetEditText(&edit, c.bytes);
        EXPECT_EQ(plat::EditText(&edit), c.bytes);
    }
    QLineEdit edit;
    plat::SetEditText(&edit, "caf\xE9");
    QTest::keyClicks(&edit, "s");
    EXPECT_EQ(plat::EditText(&edit), "caf\xC3\xA9s");
    QLabel plain(QStringLiteral("caf\u00E9"));
    EXPECT_EQ(plat::PlainText(&plain), "caf\xC3\xA9") << "a label set by Qt alone";
}

TEST(PlainTexts, LabelsAndToolTipsShowMarkupAsTyped) {
    const std::string name = "<b>x.txt</b> & <i>y</i>";
    QLabel label;
    plat::SetPlainText(&label, name);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(plat::PlainText(&label), name);

    plat::SetPlainToolTip(&label, name);
    EXPECT_EQ(testing_support::ToolTipAsShown(&label), name);

    plat::SetPlainToolTip(&label, "");
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(PlainTexts, MessageBoxesShowMarkupAndLineBreaksAsTyped) {
    Qt::TextFormat format = Qt::RichText;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    plat::MessageDlg("<b>x.txt</b>\nThis file does not exist.", plat::MsgDlgType::Warning,
                     plat::MsgDlgButtons::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QStringLiteral("<b>x.txt</b>\nThis file does not exist."));
}

// Titles are exactly the programs' own: a title handed to Qt as the application's display
// name would be appended to every window's title on X11.
TEST(Titles, TheProgramTitleNamesTheErrorBoxAndNoWindow) {
    const QString displayName = QGuiApplication::applicationDisplayName();
    plat::Application::SetTitle("Setup");
    QString errorTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        errorTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    plat::Application::ShowException(std::runtime_error("x"));
    plat::Application::SetTitle("");

    EXPECT_EQ(errorTitle, QStringLiteral("Setup"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
}

} // namespace
