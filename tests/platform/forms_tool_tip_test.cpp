#include "platform/forms/qtext.h"
#include "tests/support/shown_text.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QToolTip>
#include <gtest/gtest.h>
#include <string>

namespace {

// The label Qt shows a tool tip in, while one is shown.
QLabel* ShownTip() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    return nullptr;
}

// A tip that looks like markup is laid out with word wrap at a width of Qt's choosing, and
// a path breaks at every separator; a plain tool tip keeps its lines as they are, however
// long, and still shows markup characters as typed.
TEST(PlainToolTips, ALongPathStaysOnOneLine) {
    const std::string path = "/home/someone/Documents/ping results/<today> & more/"
                             "a rather long folder name/velto-ping-log.txt";
    QLabel owner;
    owner.show();
    plat::SetPlainToolTip(&owner, path);
    EXPECT_EQ(testing_support::ToolTipAsShown(&owner), path);

    QToolTip::showText(owner.mapToGlobal(QPoint(0, 0)), owner.toolTip(), &owner);
    QLabel* tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    const int lineSpacing = tip->fontMetrics().lineSpacing();
    EXPECT_LT(tip->sizeHint().height(), 2 * lineSpacing)
        << "the tip is " << tip->sizeHint().height() << " pixels high, a line is " << lineSpacing;
    QToolTip::hideText();
}

} // namespace
