#include "setup/uninstall/unattended_uninstall.h"

#include "setup/console_dialogs.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/uninstall/uninstall_status.h"
#include "setup/uninstall/uninstall_texts.h"

#include <ostream>

namespace setup::uninstall {

int UninstallUnattended(const std::string& product, std::ostream& errors) {
    UninstallProgress unseen;
    const UninstallOutcome outcome = Uninstall(product, unseen);
    using End = UninstallOutcome::End;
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
