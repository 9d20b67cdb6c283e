/*
 * Leads a user through an uninstall: it checks that the record can be read, asks for confirmation,
 * removes under a progress window and tells the end in a last box. Progress calls from the removal
 * reach the window through WindowProgress, and the same steps are written to the log when there is
 * one. Each way out gives a status, taken from the outcome or from the declined question.
 */
#include "setup/uninstall/uninstall_on_display.h"

#include "platform/forms/dialogs.h"
#include "setup/console_dialogs.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/uninstall/uninstall_status.h"
#include "setup/uninstall/uninstall_texts.h"

#include <ostream>

namespace setup::uninstall {
namespace {

using End = UninstallOutcome::End;

// A line of the log, when there is one.
void Logged(std::ostream* log, const std::string& line) {
    if (log)
        *log << line << std::endl;
}

// Logs before the box opens, so the line is there while the box still waits for its answer.
void Tell(std::ostream* log, const std::string& text,
          plat::MsgDlgType type = plat::MsgDlgType::Warning) {
    Logged(log, ConsoleLine(text));
    plat::MessageDlg(text, type, plat::MsgDlgButtons::Ok);
}

// The install's progress window over the removal: its Cancel sets CopyAborted, which is
// read after each pass of the pump.
class WindowProgress : public UninstallProgress {
public:
    // The window is built from context_, so context_ has to stay declared before window_.
    WindowProgress(MessagePump pumpMessages, std::ostream* log)
        : window_(context_), pumpMessages_(pumpMessages), log_(log) {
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
        // The pump runs first: with the flag read before it, a click on Cancel would be noticed
        // one item late.
        pumpMessages_();
        return context_.state.CopyAborted;
    }
    void ItemDone(const std::string& path, const ItemOutcome& outcome) override {
        Logged(log_, ItemDoneLine(path, outcome));
    }

private:
    SetupContext context_;
    TForm4 window_;
    MessagePump pumpMessages_;
    std::ostream* log_;
};

// The progress lives only in this function, so its window is closed before the caller shows the
// last box.
UninstallOutcome Remove(const std::string& product, MessagePump pumpMessages, std::ostream* log) {
    WindowProgress progress(pumpMessages, log);
    return Uninstall(product, progress);
}

// The last box: how the removal ended, and what it kept or could not remove.
void TellEnd(const std::string& product, const UninstallOutcome& outcome, std::ostream* log) {
    // Cancelled is left out here because EndText words it; RefusedText would report it as an
    // unreadable record.
    if (outcome.end != End::Removed && outcome.end != End::Failed &&
        outcome.end != End::Cancelled) {
        Tell(log, RefusedText(product, outcome));
        return;
    }
    const bool clean = outcome.end == End::Removed && outcome.kept.empty();
    Tell(log, EndText(product, outcome),
         clean ? plat::MsgDlgType::Information : plat::MsgDlgType::Warning);
}

} // namespace

int UninstallOnDisplay(const std::string& product, MessagePump pumpMessages, std::ostream* log) {
    // Asked first so that nobody confirms a removal that cannot start. Uninstall locks and loads
    // again after the answer, so it may still refuse, and TellEnd handles that as well.
    if (auto refusal = RecordRefusal(product)) {
        TellEnd(product, *refusal, log);
        return StatusOf(*refusal);
    }
    const std::string question = ConfirmRemoveText(product);
    const plat::ModalResult answer =
        plat::MessageDlg(question, plat::MsgDlgType::Confirmation, plat::MsgDlgButtons::YesNo);
    // Any result but Yes counts as No, in the log too.
    const bool yes = answer == plat::ModalResult::Yes;
    Logged(log, ConsoleLine(question) + (yes ? " Yes" : " No"));
    if (!yes)
        return kNotRemoved;
    const UninstallOutcome outcome = Remove(product, pumpMessages, log);
    TellEnd(product, outcome, log);
    return StatusOf(outcome);
}

} // namespace setup::uninstall
