#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"
#include "tests/support/shown_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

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

TEST(TextConversion, ShowsEachTextAndGivesBackItsBytes) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::ToQ(c.bytes), c.shown);
        EXPECT_EQ(plat::FromQ(plat::ToQ(c.bytes)), c.bytes);
    }
}

TEST(TextConversion, ThroughARealComboBoxAndBack) {
    QComboBox combo;
    combo.setEditable(true);
    for (const TextCase& c : kTexts)
        combo.addItem(plat::ToQ(c.bytes));
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(kTexts[i].what);
        EXPECT_EQ(plat::FromQ(combo.itemText(i)), kTexts[i].bytes);
        combo.setCurrentIndex(i);
        EXPECT_EQ(plat::FromQ(combo.currentText()), kTexts[i].bytes);
    }
}

// One shown text, two possible sources: what came in is what goes back, and a text typed
// by the user, which came through no conversion, is UTF-8.
TEST(TextConversion, TypedTextIsUtf8) {
    QLineEdit edit;
    edit.setText(QString::fromUtf16(u"na\u00EFve"));
    EXPECT_EQ(plat::FromQ(edit.text()), "na\xC3\xAFve");
}

TEST(PlainTexts, LabelsAndToolTipsShowMarkupAsTyped) {
    const std::string name = "<b>x.txt</b> & <i>y</i>";
    QLabel label;
    plat::SetPlainText(&label, name);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(plat::FromQ(label.text()), name);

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
