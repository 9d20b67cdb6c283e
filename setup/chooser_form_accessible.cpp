/*
 * Gives the chooser's edit field, folder list and drive list the names a screen reader speaks; the
 * form's control pointers must be set before the call.
 */
#include "setup/chooser_form_accessible.h"

#include "platform/forms/accessible_names.h"
#include "platform/forms/directory_list_box.h"
#include "platform/forms/drive_combo_box.h"
#include "setup/chooser_form.h"

#include <QLineEdit>

namespace setup {

void NameChooserControls(TForm3& form) {
    plat::NameUnlabelled(form.Edit1, QStringLiteral("Destination Directory"));
    plat::NameUnlabelled(form.DirectoryListBox1, QStringLiteral("Directories"));
    plat::NameUnlabelled(form.DriveComboBox1, QStringLiteral("Drive"));
}

} // namespace setup
