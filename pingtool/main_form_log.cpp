// The output log file of the main window: choosing, opening, writing and closing it.
#include "pingtool/host_history.h"
#include "pingtool/log_lines.h"
#include "pingtool/main_form.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/forms/beep.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"
#include "platform/fs/whole_file.h"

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

// Only a regular file is opened: a FIFO or a device picked in the chooser would block the
// window or swallow the results.
void TPingTstForm::OpenLogFile() {
    state_.LogFile.Assign(plat::fs::HostPath{state_.LogFileName},
                          {.kind = plat::fs::FileKind::Regular});
    bool overwrite = true;
    if (FileExists(state_.LogFileName)) {
        plat::MessageBeep(0);
        overwrite = plat::MessageDlg(
                        "Select YES To OverWrite Exiting File, Select NO To Append Current File",
                        plat::MsgDlgType::Confirmation,
                        plat::MsgDlgButtons::YesNo) == plat::ModalResult::Yes;
    }
    const std::vector<std::string> header = LogHeaderLines(LocalDateTimeText());
    if (overwrite)
        ReplaceLogFile(header);
    state_.LogFile.Append();
    if (!overwrite)
        for (const std::string& line : header)
            state_.LogFile.WriteLn(line);
    state_.LogEnabled = true;
}

// A new log, its header alone, takes the old one's place whole, so a failure leaves the old
// log as it was; a link the user made to the log stays, and the file it names is replaced.
// The log then goes on by appending, which follows such a link as well.
void TPingTstForm::ReplaceLogFile(const std::vector<std::string>& header) {
    std::string bytes;
    for (const std::string& line : header)
        bytes.append(line).append(plat::fs::kLineEnd);
    if (uint32_t error = plat::fs::ReplaceFileWhole(state_.LogFileName, bytes))
        throw plat::EInOutError(static_cast<int>(error));
}

void TPingTstForm::WriteLogLine(const std::string& line) {
    state_.LogFile.WriteLn(line);
    state_.LogFile.Flush();
}

} // namespace pingtool
