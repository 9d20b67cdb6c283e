#pragma once

#include <QString>

class QLabel;
class QWidget;

// Names controls for screen readers (through Qt's accessibility bridge, AT-SPI on Linux).
namespace plat {

// The name a sighted user gives a control from the label beside it: its caption without
// the mnemonic's "&" and without a closing ":".
QString NameFromLabel(const QString& caption);

// Makes `label` the label of `control`: its buddy (the mnemonic moves the focus there and
// a screen reader finds the labelled-by relation) and the source of the control's name. A
// control's hint (its tool tip) is already its description. Qt gives the relation only
// from a label beside the control, in the same parent, and on Linux names an editable
// combo box by its text whatever its name: so a label placed on another panel moves into
// the control's parent, where it keeps its place on the window.
void LabelControl(QLabel* label, QWidget* control);

} // namespace plat
