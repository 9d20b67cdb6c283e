/*
 * Pairs the main window's input fields with the captions beside them and gives fixed spoken names
 * to the output box and the log file display. The form's controls must already exist, since their
 * pointers are used without a check.
 */
#include "pingtool/main_form_accessible.h"

#include "pingtool/main_form.h"
#include "platform/forms/accessible_names.h"
#include "platform/forms/memo.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

namespace pingtool {

void NameMainFormControls(TPingTstForm& form) {
    plat::LabelControl(form.Label1, form.HostCombo);
    plat::LabelControl(form.Label2, form.ComboByteSize);
    plat::LabelControl(form.Label3, form.ComboTimeOut);
    plat::LabelControl(form.Label4, form.ComboPingLoops);
    plat::LabelControl(form.Label5, form.ComboClimb);
    plat::LabelControl(form.LabelInterval, form.SpinInterval);
    form.DisplayMemo->setAccessibleName(QStringLiteral("Output"));
    form.pnlStatus->setAccessibleName(QStringLiteral("Log file"));
}

} // namespace pingtool
