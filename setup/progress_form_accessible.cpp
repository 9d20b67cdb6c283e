/*
 * Sets the accessible name of ProgressBar1, which must exist by then.
 */
#include "setup/progress_form_accessible.h"

#include "setup/progress_form.h"

namespace setup {

void NameProgressControls(TForm4& form) {
    form.ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
}

} // namespace setup
