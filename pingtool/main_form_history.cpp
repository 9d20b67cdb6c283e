// The host history of the main window: the host box's entries mirrored in the history file.
#include "pingtool/host_history.h"
#include "pingtool/main_form.h"
#include "platform/forms/qtext.h"

#include <QComboBox>

namespace pingtool {

std::vector<std::string> TPingTstForm::HostEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < HostCombo->count(); ++i)
        entries.push_back(plat::FromQ(HostCombo->itemText(i)));
    return entries;
}

void TPingTstForm::LoadHistory() {
    ReadHistory(HistoryFilePath(programFolder_), [this](const std::string& host) {
        HostCombo->addItem(plat::ToQ(host));
        HostCombo->setCurrentIndex(0);
    });
}

bool TPingTstForm::IsNewHost(const std::string& host) const {
    return pingtool::IsNewHost(HostEntries(), host);
}

void TPingTstForm::SaveHistory() {
    WriteHistory(HistoryFilePath(programFolder_), HostEntries());
}

void TPingTstForm::ClearIPHistory1Click() {
    HostCombo->clear();
    HostCombo->clearEditText();
    SaveHistory();
}

} // namespace pingtool
