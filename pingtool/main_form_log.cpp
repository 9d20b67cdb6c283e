// The output log file of the main window: choosing, opening, writing and closing it.
#include "pingtool/host_history.h"
#include "pingtool/log_lines.h"
#include "pingtool/main_form.h"
#include "platform/base/text.h"
#include "platform/forms/beep.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace pingtool {

void TPingTstForm::CheckOutputFileClick() {
    if (CheckOutputFile->isChecked()) {
        btnBrowseFile->setEnabled(true);
        ChooseLogFile();
    } else {
        btnBrowseFile->setEnabled(false);
        StopLogging();
    }
}

// Logging is off before the close is tried, so a close that fails leaves no handler
// writing to a file that is gone.
void TPingTstForm::StopLogging() {
    if (std::exchange(state_.LogEnabled, false))
        state_.LogFile.Close();
}

void TPingTstForm::ChooseLogFile() {
    plat::MessageBeep(0);
    if (!state_.LogFileName.empty() &&
        plat::MessageDlg("Use Previous File\n(" + state_.LogFileName + ")",
                         plat::MsgDlgType::Confirmation,
                         plat::MsgDlgButtons::YesNo) == plat::ModalResult::Yes) {
        OpenLogFile();
        return;
    }
    OpenDialog1.HideReadOnly = true;
    OpenDialog1.CreatePrompt = true;
    OpenDialog1.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    OpenDialog1.FilterIndex = 2;
    if (!OpenDialog1.Execute()) {
        state_.LogEnabled = false;
        CheckOutputFile->setChecked(false);
        return;
    }
    state_.LogFileName = plat::Trim(OpenDialog1.FileName);
    OpenLogFile();
    plat::SetPlainText(pnlStatus, ShortFileName(state_.LogFileName));
    plat::SetPlainToolTip(pnlStatus, plat::LowerCase(state_.LogFileName));
}

void TPingTstForm::OpenLogFile() {
    state_.LogFile.Assign(plat::fs::HostPath{state_.LogFileName});
    bool overwrite = true;
    if (FileExists(state_.LogFileName)) {
        plat::MessageBeep(0);
        overwrite = plat::MessageDlg(
                        "Select YES To OverWrite Exiting File, Select NO To Append Current File",
                        plat::MsgDlgType::Confirmation,
                        plat::MsgDlgButtons::YesNo) == plat::ModalResult::Yes;
    }
    if (overwrite)
        state_.LogFile.Rewrite();
    else
        state_.LogFile.Append();
    for (const std::string& line : LogHeaderLines(LocalDateTimeText()))
        state_.LogFile.WriteLn(line);
    state_.LogEnabled = true;
}

void TPingTstForm::WriteLogLine(const std::string& line) {
    state_.LogFile.WriteLn(line);
    state_.LogFile.Flush();
}

} // namespace pingtool
