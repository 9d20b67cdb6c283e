#include "platform/forms/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <utility>

namespace plat {

QString NameFromLabel(const QString& caption) {
    QString name;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption[at] == u'&' && at + 1 < caption.size())
            ++at; // "&&" stands for one "&"; "&x" for x, underlined
        name += caption[at];
    }
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

namespace {

// Moves `label` into `parent`, where it keeps its place on the window and lies above its
// new siblings.
void MoveLabelInto(QLabel* label, QWidget* parent) {
    const QPoint onWindow = label->mapTo(label->window(), QPoint(0, 0));
    const bool shown = !label->isHidden();
    label->setParent(parent);
    label->move(parent->mapFrom(parent->window(), onWindow));
    label->raise();
    label->setVisible(shown);
}

// The property that marks a widget kept from screen readers.
constexpr char kHiddenFromScreenReaders[] = "platHiddenFromScreenReaders";

// What a screen reader is told of such a widget: that it is not on the screen.
class UnreadWidget : public QAccessibleWidget {
public:
    explicit UnreadWidget(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* UnreadWidgets(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kHiddenFromScreenReaders).toBool())
        return new UnreadWidget(widget);
    return nullptr;
}

} // namespace

void LabelControl(QLabel* label, QWidget* control) {
    if (label->parentWidget() != control->parentWidget())
        MoveLabelInto(label, control->parentWidget());
    label->setBuddy(control);
    control->setAccessibleName(NameFromLabel(label->text()));
}

void NameUnlabelled(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (!qobject_cast<QComboBox*>(control))
        return;
    auto* label = new QLabel(name, control->parentWidget());
    label->hide();
    label->setBuddy(control);
}

void LabelFileDialogControls(QFileDialog& dialog) {
    // The names the dialog gives its own widgets.
    const std::pair<const char*, const char*> pairs[] = {{"lookInLabel", "lookInCombo"},
                                                         {"fileTypeLabel", "fileTypeCombo"}};
    for (const auto& [labelName, controlName] : pairs) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName));
        auto* control = dialog.findChild<QWidget*>(QLatin1String(controlName));
        if (label && control)
            LabelControl(label, control);
    }
}

void HideFromScreenReaders(QWidget* widget) {
    static const bool installed = [] {
        QAccessible::installFactory(UnreadWidgets);
        return true;
    }();
    widget->setProperty(kHiddenFromScreenReaders, installed);
    // With a screen reader listening, Qt may have made the widget's interface already (on
    // its creation or its first text); the next one is made by the factory above.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<UnreadWidget*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void CaptionValue(QLabel* caption, QLabel* value) {
    caption->setBuddy(value);
    value->setAccessibleDescription(NameFromLabel(caption->text()));
}

} // namespace plat
