/*
 * Walks the visible controls below a widget and checks that each lies inside its parent and that
 * button and label captions have enough room. The walk goes down through plain containers only.
 * Failures are non-fatal expectations, so one run reports every control that does not fit. Sizes
 * come from each widget's own font and style, so the results depend on the fonts installed.
 */
#include "tests/support/layout_invariants.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace testing_support {
namespace {

// Panels and group boxes hold controls; every other widget's children are its own parts.
bool HoldsControls(const QWidget& widget) {
    // The exact class name is compared because a cast would also accept subclasses: QLabel, for
    // one, is a QFrame.
    const char* kind = widget.metaObject()->className();
    return qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0 ||
           qstrcmp(kind, "QGroupBox") == 0;
}

std::string Describe(const QWidget& control) {
    return std::string(control.metaObject()->className()) + " at " +
           std::to_string(control.geometry().x()) + "," + std::to_string(control.geometry().y());
}

// The room a caption needs beside a check box's or radio button's indicator.
int IndicatorRoom(const QAbstractButton& button) {
    const QStyle* style = button.style();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    return style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                    : QStyle::PM_IndicatorWidth,
                              nullptr, &button) +
           style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                    : QStyle::PM_CheckBoxLabelSpacing,
                              nullptr, &button);
}

void ExpectButtonCaptionFits(const QAbstractButton& button) {
    const QFontMetrics metrics(button.font());
    // The ampersand marks the shortcut letter and takes no room: "&Save" is measured as "Save".
    const QString caption = QString(button.text()).remove(QLatin1Char('&'));
    const bool indicator =
        qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button);
    // A check box with an 80 pixel caption, a 16 pixel indicator and a 6 pixel gap needs 102, so a
    // width of 101 fails.
    const int needed = metrics.horizontalAdvance(caption) + (indicator ? IndicatorRoom(button) : 0);
    EXPECT_LE(needed, button.width())
        << Describe(button) << ": \"" << caption.toStdString() << "\" is cut";
    EXPECT_LE(metrics.height(), button.height()) << Describe(button) << ": the caption is cut";
}

void ExpectLabelCaptionFits(const QLabel& label) {
    if (label.text().isEmpty())
        return;
    const QFontMetrics metrics(label.font());
    const QString caption = label.text();
    const int flags = label.wordWrap() ? Qt::TextWordWrap : 0;
    // The height is practically unlimited, so only the width decides where lines wrap. Text that
    // wraps to three lines of 16 pixels needs 48 and fails in a label 20 high; a single word too
    // long to wrap fails on width instead.
    const QRect needed = metrics.boundingRect(QRect(0, 0, label.width(), 1 << 20), flags, caption);
    EXPECT_LE(needed.width(), label.width())
        << Describe(label) << ": \"" << caption.toStdString() << "\" is cut";
    EXPECT_LE(needed.height(), label.height())
        << Describe(label) << ": \"" << caption.toStdString() << "\" is cut";
}

void ExpectControlFits(const QWidget& control, const QWidget& parent) {
    // Both rectangles are in the parent's coordinates, so they compare directly.
    EXPECT_TRUE(parent.rect().contains(control.geometry()))
        << Describe(control) << " (" << control.width() << "x" << control.height()
        << ") leaves its parent's " << parent.width() << "x" << parent.height();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control))
        ExpectButtonCaptionFits(*button);
    else if (auto* label = qobject_cast<const QLabel*>(&control))
        ExpectLabelCaptionFits(*label);
}

void ExpectChildrenFit(const QWidget& parent, const QWidget& window) {
    for (QObject* child : parent.children()) {
        // Children can also be layouts or other objects that are not widgets. Visibility is asked
        // relative to the window, so the check works before the window is shown and still skips
        // hidden controls.
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || !control->isVisibleTo(&window))
            continue;
        ExpectControlFits(*control, parent);
        if (HoldsControls(*control))
            ExpectChildrenFit(*control, window);
    }
}

} // namespace

void ExpectEveryControlFits(const QWidget& client) {
    // The client's own size is not checked, only what lies in it.
    ExpectChildrenFit(client, *client.window());
}

std::string WhyNoPinnedFont() {
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        return {};
    return "the face Liberation Sans (fonts-liberation) is not installed";
}

} // namespace testing_support
