// The names controls get from their labels for a screen reader.
#include "platform/forms/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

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

} // namespace
