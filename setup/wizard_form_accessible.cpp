/*
 * Pairs two figures with their caption labels, which must exist before the call.
 */
#include "setup/wizard_form_accessible.h"

#include "platform/forms/accessible_names.h"
#include "setup/wizard_form.h"

namespace setup {

void NameWizardControls(Tform2& form) {
    plat::CaptionValue(form.Label2, form.SpaceRequired);
    plat::CaptionValue(form.Label3, form.SpaceFound);
}

} // namespace setup
