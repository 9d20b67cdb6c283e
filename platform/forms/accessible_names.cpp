#include "platform/forms/accessible_names.h"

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

void CaptionValue(QLabel* caption, QLabel* value) {
    caption->setBuddy(value);
    value->setAccessibleDescription(NameFromLabel(caption->text()));
}

} // namespace plat
