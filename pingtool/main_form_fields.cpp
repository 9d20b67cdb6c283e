// The parameter fields of the main window: their items, exit checks, the climb check box
// and Defaults.
#include "pingtool/main_form.h"
#include "platform/forms/application.h"
#include "platform/forms/beep.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace pingtool {
namespace {

void FillField(QComboBox* combo, Parameter parameter) {
    const ParameterField& field = FieldOf(parameter);
    for (const char* item : field.items)
        combo->addItem(QString::fromLatin1(item));
    combo->setEditText(QString::fromLatin1(field.startText));
}

bool Holds(QWidget* control, QWidget* focused) {
    return focused && (control == focused || control->isAncestorOf(focused));
}

} // namespace

void TPingTstForm::FillParameterFields() {
    FillField(ComboByteSize, Parameter::ByteSize);
    FillField(ComboTimeOut, Parameter::TimeOut);
    FillField(ComboPingLoops, Parameter::PingLoops);
    FillField(ComboClimb, Parameter::Climb);
}

void TPingTstForm::ConnectParameterFields() {
    ConnectFieldCheck(ComboByteSize, [this] { return ComboByteSizeExit(); });
    ConnectFieldCheck(ComboTimeOut, [this] { return ComboTimeOutExit(); });
    ConnectFieldCheck(ComboPingLoops, [this] { return ComboPingLoopsExit(); });
    ConnectFieldCheck(ComboClimb, [this] { return ComboClimbExit(); });
    // Toggled, not clicked: a change made from code runs the handler too.
    plat::Connect(CheckClimb, &QCheckBox::toggled, this, [this] { CheckClimbClick(); });
    plat::Connect(btnDefaults, &QPushButton::clicked, this, [this] { btnDefaultsClick(); });
}

// Giving the focus back to a refused field takes it from the control the user moved to;
// that move is no exit from that control, so its own check stays quiet. A field that
// loses the focus because it was disabled holds no value in use, so it is not checked.
void TPingTstForm::ConnectFieldCheck(QComboBox* field, std::function<bool()> check) {
    fieldChecks_.emplace_back(field, check);
    SetExitHandler(field, [this, field, check] {
        if (!returningFocus_ && field->isEnabled())
            check();
    });
}

std::optional<int32_t> TPingTstForm::CheckField(QComboBox* field, Parameter parameter) {
    std::optional<int32_t> value = AcceptedValue(parameter, plat::FromQ(field->currentText()));
    if (value)
        return value;
    plat::MessageBeep(0);
    plat::MessageDlg(FieldOf(parameter).message, plat::MsgDlgType::Warning,
                     plat::MsgDlgButtons::Ok);
    returningFocus_ = true;
    field->setFocus();
    returningFocus_ = false;
    return std::nullopt;
}

bool TPingTstForm::CheckFocusedField() {
    QWidget* focused = QApplication::focusWidget();
    for (auto& [field, check] : fieldChecks_)
        if (Holds(field, focused))
            return check();
    return true;
}

bool TPingTstForm::ComboByteSizeExit() {
    std::optional<int32_t> size = CheckField(ComboByteSize, Parameter::ByteSize);
    if (size)
        Ping1->SetSize(*size);
    return size.has_value();
}

bool TPingTstForm::ComboTimeOutExit() {
    std::optional<int32_t> timeoutMs = CheckField(ComboTimeOut, Parameter::TimeOut);
    if (timeoutMs)
        Ping1->SetTimeout(*timeoutMs);
    return timeoutMs.has_value();
}

bool TPingTstForm::ComboPingLoopsExit() {
    std::optional<int32_t> repeats = CheckField(ComboPingLoops, Parameter::PingLoops);
    if (repeats)
        state_.RepeatCount = *repeats;
    return repeats.has_value();
}

bool TPingTstForm::ComboClimbExit() {
    return CheckClimbCount();
}

bool TPingTstForm::CheckClimbCount() {
    std::optional<int32_t> climb = CheckField(ComboClimb, Parameter::Climb);
    if (climb)
        state_.ClimbCount = *climb;
    return climb.has_value();
}

void TPingTstForm::CheckClimbClick() {
    if (CheckClimb->isChecked()) {
        ComboClimb->setEnabled(true);
        CheckClimbCount();
    } else {
        ComboClimb->setEnabled(false);
        state_.ClimbCount = 1;
    }
}

// The values the start texts stand for are put in use at once, so the next run uses what
// the fields show.
void TPingTstForm::btnDefaultsClick() {
    for (auto [field, parameter] :
         {std::pair{ComboByteSize, Parameter::ByteSize},
          std::pair{ComboTimeOut, Parameter::TimeOut}, std::pair{ComboClimb, Parameter::Climb},
          std::pair{ComboPingLoops, Parameter::PingLoops}})
        field->setEditText(QString::fromLatin1(FieldOf(parameter).startText));
    Ping1->SetSize(kDefaultSize);
    Ping1->SetTimeout(kDefaultTimeoutMs);
    state_.RepeatCount = kDefaultRepeatCount;
    SpinInterval->setValue(0);
    CheckClimb->setChecked(false);
    CheckClear->setChecked(true);
    CheckOutputFile->setChecked(false);
}

} // namespace pingtool
