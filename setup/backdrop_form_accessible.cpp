/*
 * Keeps the shadow label from screen readers; Label1 must exist before the call.
 */
#include "setup/backdrop_form_accessible.h"

#include "platform/forms/accessible_names.h"
#include "setup/backdrop_form.h"

#include <QLabel>

namespace setup {

void NameBackdropControls(TForm1& form) {
    plat::HideFromScreenReaders(form.Label1);
}

} // namespace setup
