#pragma once

#include "platform/forms/form.h"
#include "platform/forms/progress_bar.h"
#include "setup/install_progress.h"

class QPushButton;

namespace setup {

struct SetupContext;

// The progress window of the install run: a bar and a Cancel button that aborts the run.
class TForm4 : public plat::Form, public InstallProgress {
    Q_OBJECT
public:
    explicit TForm4(SetupContext& context);

    plat::ProgressBar* ProgressBar1;
    QPushButton* Button1;

    void Button1Click();

    void ShowProgress() override;
    void CloseProgress() override;
    void SetRange(int maximum, int step) override;
    void StepIt() override;

    // Every step taken since the range was last set, wrapped or not.
    int StepsTaken() const { return stepsTaken_; }

private:
    SetupContext& context_;
    int step_ = 1;
    int stepsTaken_ = 0;
};

} // namespace setup
