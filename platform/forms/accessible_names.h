#pragma once

#include <QString>

class QFileDialog;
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

// Names `control`, which has no label on the screen, as a sighted user calls it. Qt names a
// combo box on Linux by its current text whatever its name, so a combo box also gets a label
// that is never shown, which gives it the labelled-by relation a screen reader speaks.
void NameUnlabelled(QWidget* control, const QString& name);

// Labels the combo boxes of Qt's own file dialog ("Look in:", "Files of type:") for a
// screen reader, which finds them without the labelled-by relation otherwise.
void LabelFileDialogControls(QFileDialog& dialog);

// Keeps `widget` from screen readers: a widget that only repeats what another one says, as
// a shadow drawn under a text does, which a screen reader would otherwise read twice. Call
// it before the widget is first shown.
void HideFromScreenReaders(QWidget* widget);

// Makes `caption` the label of `value`, a text that shows a value and so keeps the value as
// its name: the caption becomes its description and the source of its labelled-by relation,
// so that a screen reader says which value it is wherever the two stand on the window.
void CaptionValue(QLabel* caption, QLabel* value);

} // namespace plat
