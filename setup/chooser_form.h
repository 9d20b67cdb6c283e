#pragma once

#include "platform/forms/form.h"

class QLineEdit;
class QPushButton;

namespace plat {
class DirectoryListBox;
class DriveComboBox;
} // namespace plat

namespace setup {

struct SetupContext;

// The destination chooser: the user picks or types a folder, and OK checks it, makes the
// product's folder under it the destination and writes that back into the wizard.
class TForm3 : public plat::Form {
    Q_OBJECT
public:
    explicit TForm3(SetupContext& context);

    // Controls, under their design names.
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    plat::DirectoryListBox* DirectoryListBox1;
    plat::DriveComboBox* DriveComboBox1;

    // Handlers.
    void FormShow();
    void DirectoryListBox1Change();
    void Button1Click();
    void Button2Click();

private:
    void CreateControls();
    void ConnectHandlers();
    bool DestinationAccepted();
    void WriteDestinationIntoWizard();

    SetupContext& context_;
};

} // namespace setup
