// The host history of the main window: the host box's entries mirrored in the history file.
#include "pingtool/main_form.h"
#include "platform/forms/combo_items.h"

#include <QComboBox>

namespace pingtool {

void TPingTstForm::LoadHistory() {
    history_.Load([this](const std::string& host) {
        plat::AddItem(HostCombo, host);
        HostCombo->setCurrentIndex(0);
    });
}

bool TPingTstForm::IsNewHost(const std::string& host) const {
    return pingtool::IsNewHost(history_.Entries(), host);
}

// A host the run looked up with success, as the host box shows it.
void TPingTstForm::AddToHistory(const std::string& host) {
    if (!IsNewHost(host) || !history_.Add(host))
        return;
    plat::AddItem(HostCombo, host);
    SaveHistory();
}

// What other windows added, or cleared, since this one last saw the file comes into the
// host box with the save.
void TPingTstForm::SaveHistory() {
    if (history_.Save())
        plat::SetItems(HostCombo, history_.Entries());
}

void TPingTstForm::ClearIPHistory1Click() {
    HostCombo->clear();
    HostCombo->clearEditText();
    history_.Clear();
    SaveHistory();
}

} // namespace pingtool
