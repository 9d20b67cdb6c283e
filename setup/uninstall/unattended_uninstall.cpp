/*
 * Runs an uninstall without a window and turns its outcome into lines on the error stream and an
 * exit status. The progress object passed to the removal writes only the line of each finished
 * item and leaves the base's Cancelled, which answers false, so the run is not stopped halfway by
 * a user.
 */
#include "setup/uninstall/unattended_uninstall.h"

#include "setup/console_dialogs.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/uninstall/uninstall_status.h"
#include "setup/uninstall/uninstall_texts.h"

#include <ostream>

namespace setup::uninstall {
namespace {

// Progress that nobody sees, which may still tell each item's end.
class ItemsTold : public UninstallProgress {
public:
    explicit ItemsTold(std::ostream* items) : items_(items) {}
    void ItemDone(const std::string& path, const ItemOutcome& outcome) override {
        if (items_)
            *items_ << ItemDoneLine(path, outcome) << std::endl;
    }

private:
    std::ostream* items_;
};

} // namespace

int UninstallUnattended(const std::string& product, std::ostream& errors, std::ostream* items) {
    ItemsTold progress(items);
    const UninstallOutcome outcome = Uninstall(product, progress);
    using End = UninstallOutcome::End;
    // With no cancelling, what gets in here are the refusals, where no item was handled and both
    // lists below are empty.
    if (outcome.end != End::Removed && outcome.end != End::Failed) {
        errors << ConsoleLine(RefusedText(product, outcome)) << std::endl;
        return StatusOf(outcome);
    }
    for (const KeptItem& item : outcome.kept)
        errors << ConsoleLine(KeptLine(item)) << "\n";
    for (const FailedItem& item : outcome.failed)
        errors << ConsoleLine(FailedLine(item)) << "\n";
    if (outcome.end == End::Failed)
        errors << ConsoleLine(FailedEndText(product)) << "\n";
    errors.flush();
    return StatusOf(outcome);
}

} // namespace setup::uninstall
