#include "setup/uninstall/uninstall_on_display.h"

#include "platform/forms/dialogs.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/uninstall/uninstall_status.h"
#include "setup/uninstall/uninstall_texts.h"

namespace setup::uninstall {
namespace {

using End = UninstallOutcome::End;

void Tell(const std::string& text, plat::MsgDlgType type = plat::MsgDlgType::Warning) {
    plat::MessageDlg(text, type, plat::MsgDlgButtons::Ok);
}

// The install's progress window over the removal: its Cancel sets CopyAborted, which is
// read after each pass of the pump.
class WindowProgress : public UninstallProgress {
public:
    explicit WindowProgress(MessagePump pumpMessages)
        : window_(context_), pumpMessages_(pumpMessages) {
        window_.SetCaption(kUninstallProgressCaption);
    }
    ~WindowProgress() override { window_.CloseProgress(); }
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    void Begin(int steps) override {
        window_.SetRange(steps, 1);
        window_.ShowProgress();
    }
    void Step() override { window_.StepIt(); }
    bool Cancelled() override {
        pumpMessages_();
        return context_.state.CopyAborted;
    }

private:
    SetupContext context_;
    TForm4 window_;
    MessagePump pumpMessages_;
};

UninstallOutcome Remove(const std::string& product, MessagePump pumpMessages) {
    WindowProgress progress(pumpMessages);
    return Uninstall(product, progress);
}

// The last box: how the removal ended, and what it kept or could not remove.
void TellEnd(const std::string& product, const UninstallOutcome& outcome) {
    if (outcome.end != End::Removed && outcome.end != End::Failed &&
        outcome.end != End::Cancelled) {
        Tell(RefusedText(product, outcome));
        return;
    }
    const bool clean = outcome.end == End::Removed && outcome.kept.empty();
    Tell(EndText(product, outcome),
         clean ? plat::MsgDlgType::Information : plat::MsgDlgType::Warning);
}

} // namespace

int UninstallOnDisplay(const std::string& product, MessagePump pumpMessages) {
    if (auto refusal = RecordRefusal(product)) {
        TellEnd(product, *refusal);
        return StatusOf(*refusal);
    }
    const plat::ModalResult answer = plat::MessageDlg(
        ConfirmRemoveText(product), plat::MsgDlgType::Confirmation, plat::MsgDlgButtons::YesNo);
    if (answer != plat::ModalResult::Yes)
        return kNotRemoved;
    const UninstallOutcome outcome = Remove(product, pumpMessages);
    TellEnd(product, outcome);
    return StatusOf(outcome);
}

} // namespace setup::uninstall
