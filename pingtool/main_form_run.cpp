// What the main window shows of the ping run: its lines, its log lines, its results and
// the state of Ping and Cancel.
#include "pingtool/main_form.h"
#include "platform/forms/memo.h"
#include "platform/forms/paint.h"
#include "platform/forms/qtext.h"

#include <QComboBox>
#include <QPushButton>

namespace pingtool {

void TPingTstForm::RunBusy() {
    EnableRunButton(PingButton, false);
    CancelButton->setEnabled(true);
}

// A lookup can outlive a run that an error ended; Cancel stays there for it.
void TPingTstForm::RunIdle(bool lookupPending) {
    PingButton->setEnabled(true);
    EnableRunButton(CancelButton, lookupPending);
}

void TPingTstForm::LateLookupEnded() {
    EnableRunButton(CancelButton, false);
    EnableRunButton(PingButton, true);
}

void TPingTstForm::ShowLine(const std::string& line) {
    DisplayMemo->AddLine(line);
}

void TPingTstForm::LogLine(const std::string& line) {
    WriteLogLine(line);
}

void TPingTstForm::EchoLeaving() {
    plat::PaintPending(this);
}

// Every echo of every run ends here, whether or not the graph window is open.
void TPingTstForm::EchoEnded(const EchoResult& result) {
    Results.Add(result);
}

std::string TPingTstForm::ShownHost() const {
    return HostBoxText();
}

// The host goes into the history as the host box shows it.
void TPingTstForm::HostFound() {
    AddToHistory(HostBoxText());
}

} // namespace pingtool
