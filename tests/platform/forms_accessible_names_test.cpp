// The names controls get from their labels for a screen reader.
#include "platform/forms/accessible_names.h"

#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The names of what labels `control`, as Qt's accessibility bridge tells a screen reader.
QStringList LabelledBy(QWidget* control) {
    QStringList names;
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(control);
    for (const auto& [label, relation] : reading->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names;
}

TEST(AccessibleNames, ALabelsCaptionAsASightedUserReadsIt) {
    const std::pair<QString, QString> cases[] = {
        {"Host:", "Host"},
        {"&Ping", "Ping"},
        {"Start At Host And Climb ", "Start At Host And Climb"},
        {"Salt && &Pepper :", "Salt & Pepper"},
        {"TimeOut (Seconds)", "TimeOut (Seconds)"},
        {"Ends in &", "Ends in &"},
        {"", ""},
    };
    for (const auto& [caption, name] : cases)
        EXPECT_EQ(plat::NameFromLabel(caption), name) << caption.toStdString();
}

TEST(AccessibleNames, TheLabelBecomesTheControlsBuddyAndName) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("&Host:"), &window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("56"));
    plat::LabelControl(label, combo);
    EXPECT_EQ(label->buddy(), combo);
    EXPECT_EQ(combo->accessibleName(), QStringLiteral("Host"));
}

TEST(AccessibleNames, ALabelOnAnotherPanelMovesBesideItsControlAndKeepsItsPlace) {
    QWidget window;
    auto* panel = new QWidget(&window);
    panel->setGeometry(100, 20, 160, 80);
    auto* label = new QLabel(QStringLiteral("Bytes To Send"), panel);
    label->setGeometry(6, 10, 79, 13);
    auto* combo = new QComboBox(&window);
    combo->setGeometry(202, 26, 55, 21);
    auto* hidden = new QLabel(QStringLiteral("Unseen"), panel);
    hidden->hide();
    window.show();
    plat::LabelControl(label, combo);
    plat::LabelControl(hidden, combo);
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_EQ(label->geometry(), QRect(106, 30, 79, 13));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(hidden->isHidden());
    // Stacked over the panel, the first of its siblings.
    EXPECT_EQ(window.childAt(110, 35), label);
}

// A combo box is named by its value on Linux, so its name comes with a label of its own,
// which the screen reader finds through the relation but the screen never shows. Other
// controls keep their name and get no label.
TEST(AccessibleNames, AControlWithoutALabelIsNamedAsASightedUserCallsIt) {
    QWidget window;
    auto* drives = new QComboBox(&window);
    drives->addItem(QStringLiteral("c: [/srv/c]"));
    auto* folder = new QLineEdit(&window);
    plat::NameUnlabelled(drives, QStringLiteral("Drive"));
    plat::NameUnlabelled(folder, QStringLiteral("Destination Directory"));
    window.show();
    EXPECT_EQ(LabelledBy(drives), QStringList{QStringLiteral("Drive")});
    EXPECT_EQ(folder->accessibleName(), QStringLiteral("Destination Directory"));
    EXPECT_TRUE(LabelledBy(folder).isEmpty());
    for (const QLabel* label : window.findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible()) << label->text().toStdString() << " is on the screen";
}

// A figure keeps its value as its name; its caption describes it and labels it.
TEST(AccessibleNames, AFigureIsDescribedByItsCaption) {
    QWidget window;
    auto* caption = new QLabel(QStringLiteral("Free Space Found: "), &window);
    auto* figure = new QLabel(QStringLiteral("72 Gig"), &window);
    plat::CaptionValue(caption, figure);
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(figure);
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("72 Gig"));
    EXPECT_EQ(reading->text(QAccessible::Description), QStringLiteral("Free Space Found"));
    EXPECT_EQ(LabelledBy(figure), QStringList{QStringLiteral("Free Space Found: ")});
}

// A shadow that repeats a text is not read, even where Qt had already made its interface for
// a screen reader listening.
TEST(AccessibleNames, AShadowIsKeptFromScreenReaders) {
    QWidget window;
    auto* shadow = new QLabel(QStringLiteral("Tool"), &window);
    auto* name = new QLabel(QStringLiteral("Tool"), &window);
    ASSERT_NE(QAccessible::queryAccessibleInterface(shadow), nullptr);
    plat::HideFromScreenReaders(shadow);
    window.show();
    QAccessibleInterface* shadowRead = QAccessible::queryAccessibleInterface(shadow);
    EXPECT_TRUE(shadowRead->state().invisible);
    EXPECT_TRUE(shadowRead->text(QAccessible::Name).isEmpty());
    QAccessibleInterface* nameRead = QAccessible::queryAccessibleInterface(name);
    EXPECT_FALSE(nameRead->state().invisible);
    EXPECT_EQ(nameRead->text(QAccessible::Name), QStringLiteral("Tool"));
}

// Qt's own file dialog labels its file name box but not its combo boxes.
TEST(AccessibleNames, TheFileDialogsComboBoxesAreLabelled) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    plat::LabelFileDialogControls(dialog);
    for (const char* name : {"lookInCombo", "fileTypeCombo"}) {
        auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(combo, nullptr) << name;
        EXPECT_EQ(LabelledBy(combo).size(), 1) << name;
    }
}

} // namespace
