#include "platform/forms/accessible_names.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>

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

} // namespace plat
