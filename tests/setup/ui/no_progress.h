#pragma once

#include "setup/install_progress.h"

namespace setup_test {

// A progress window nobody sees, for an install run driven without the wizard.
class NoProgress : public setup::InstallProgress {
public:
    void ShowProgress() override {}
    void CloseProgress() override {}
    void SetRange(int, int) override {}
    void StepIt() override {}
};

} // namespace setup_test
