/*
 * Asks the user for a file to save to, through a replaceable backend. ChooseSaveFile forwards to
 * the backend the slot currently gives; QtSaveDialog, which the slot is constructed with, runs a
 * modal Qt dialog and returns nothing when it is dismissed.
 */
#include "pingtool/save_dialog.h"

#include "platform/base/backend_slot.h"
#include "platform/forms/accessible_names.h"
#include "platform/forms/qtext.h"

#include <QFileDialog>

namespace pingtool {
namespace {

class QtSaveDialog : public SaveDialogBackend {
public:
    std::optional<std::string> Execute(const SaveFileRequest& request, QWidget* owner) override {
        QFileDialog dialog(owner, plat::ToQ(request.title));
        // Qt's own dialog is built from widgets the program can reach, which a native one is not,
        // so this is set before the controls are labelled.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        plat::LabelFileDialogControls(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile also accepts a name that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(plat::ToQ(request.filter));
        dialog.setDefaultSuffix(plat::ToQ(request.defaultSuffix));
        if (!request.fileName.empty())
            dialog.selectFile(plat::ToQ(request.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return plat::FromQ(dialog.selectedFiles().constFirst());
    }
};

// Defined before the slot that receives it: objects here are constructed in order and destroyed in
// reverse, so the backend outlives the slot.
QtSaveDialog qtBackend;
plat::BackendSlot<SaveDialogBackend> backends(qtBackend);

} // namespace

SaveDialogBackend* SetSaveDialogBackend(SaveDialogBackend* backend) {
    return backends.Set(backend);
}

std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request, QWidget* owner) {
    return backends.Current().Execute(request, owner);
}

} // namespace pingtool
