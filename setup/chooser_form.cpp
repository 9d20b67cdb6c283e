/*
 * Lets the user choose the folder that the product's own folder goes into, and hands the result to
 * the wizard. A change in the folder list is copied into Edit1, where a path can also be typed,
 * and Ok works from that text alone. Button1Click builds InstallDir in the shared InstallerState,
 * runs the checks on it and, once they pass, updates the wizard's texts and hides the window.
 * Cancel only hides it. The context's form2 must be set by the time Ok is pressed.
 */
#include "setup/chooser_form.h"

#include "platform/base/text.h"
#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/directory_list_box.h"
#include "platform/forms/drive_combo_box.h"
#include "platform/forms/qtext.h"
#include "platform/fs/win_path.h"
#include "setup/byte_count.h"
#include "setup/checks.h"
#include "setup/chooser_form_accessible.h"
#include "setup/setup_context.h"
#include "setup/wizard_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace setup {
namespace {

QFont SansSerifPoints(int points) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    return font;
}

// The product's folder under the chosen one, joined with exactly one backslash. An empty
// choice has no last character to look at and takes the backslash.
std::string ProductFolderUnder(const std::string& chosen, const std::string& productName) {
    if (!chosen.empty() && chosen.back() == '\\')
        return chosen + productName;
    return chosen + "\\" + productName;
}

} // namespace

TForm3::TForm3(SetupContext& context) : context_(context) {
    SetCaption("Select Destination Directory");
    SetFormFont("MS Sans Serif", 8);
    // The controls must exist before ConnectHandlers and NameChooserControls use them.
    CreateControls();
    ConnectHandlers();
    NameChooserControls(*this);
    SetBorderStyle(plat::BorderStyle::Dialog);
    SetStayOnTop(true);
    SetClientSize(374, 286);
    CenterOnScreen();
    OnShow = [this] {
        FormShow();
    };
}

void TForm3::CreateControls() {
    QWidget* client = Client();
    Edit1 = new QLineEdit(client);
    Edit1->setFont(SansSerifPoints(10));
    plat::Place(Edit1, 12, 6, 259, 24);
    Button1 = new QPushButton(QStringLiteral("&Ok"), client);
    // Off for both buttons, so that the choice of default button is left to SetDefaultButton
    // below.
    Button1->setAutoDefault(false);
    plat::Place(Button1, 276, 6, 85, 31);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), client);
    Button2->setAutoDefault(false);
    plat::Place(Button2, 276, 42, 85, 31);
    DirectoryListBox1 = new plat::DirectoryListBox(client);
    DirectoryListBox1->setFont(SansSerifPoints(10));
    plat::Place(DirectoryListBox1, 12, 36, 259, 217);
    DriveComboBox1 = new plat::DriveComboBox(client);
    DriveComboBox1->setFont(SansSerifPoints(10));
    plat::Place(DriveComboBox1, 12, 258, 259, 22);
    DriveComboBox1->SetDirList(DirectoryListBox1);
    // Esc is left alone: only Cancel and the close box end a use of the chooser.
    SetDefaultButton(Button1);
}

void TForm3::ConnectHandlers() {
    plat::Connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    plat::Connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    plat::Connect(DirectoryListBox1, &plat::DirectoryListBox::Change, this,
                  [this] { DirectoryListBox1Change(); });
}

// The form is hidden rather than closed, so each showing starts again from the list's folder and
// drops text typed before a Cancel.
void TForm3::FormShow() {
    plat::SetEditText(Edit1, DirectoryListBox1->Directory());
}

// A folder picked in the list replaces whatever was typed.
void TForm3::DirectoryListBox1Change() {
    plat::SetEditText(Edit1, DirectoryListBox1->Directory());
}

void TForm3::Button1Click() {
    InstallerState& state = context_.state;
    state.InstallDir = plat::Trim(plat::EditText(Edit1));
    // The position counts from the trimmed text, so blanks typed in front are not included. Zero
    // means nothing forbidden was found and skips the box.
    if (int position = FindInvalidPathChar(state.InstallDir)) {
        plat::MessageDlg(InvalidPathCharText(position), plat::MsgDlgType::Warning,
                         plat::MsgDlgButtons::Ok);
        return;
    }
    state.InstallDir = ProductFolderUnder(plat::EditText(Edit1), state.ProductName);
    // Has to come before DestinationAccepted, whose first two checks look at the drive in the
    // state and not at the path.
    SetDestinationDrive(state, state.InstallDir);
    // After a refusal the window stays open for another try, and the wizard's texts are not
    // touched.
    if (!DestinationAccepted()) {
        Edit1->setFocus();
        return;
    }
    WriteDestinationIntoWizard();
    hide();
}

void TForm3::Button2Click() {
    hide();
}

// The drive, the space on it and the folder, in that order: the first check that fails
// has shown its box, and no later one runs.
bool TForm3::DestinationAccepted() {
    InstallerState& state = context_.state;
    // The parent is passed because the product's folder need not exist yet: for C:\Apps\Demo only
    // a missing C:\Apps raises the question.
    return CheckDriveExists(state) && CheckFreeSpace(state) &&
           ConfirmCreateDir(state, plat::fs::ExtractFolderPart(state.InstallDir),
                            [this] { DirectoryListBox1->Update(); });
}

void TForm3::WriteDestinationIntoWizard() {
    const InstallerState& state = context_.state;
    Tform2& wizard = *context_.form2;
    // The free space is measured anew, since ConfirmCreateDir may just have made folders on that
    // drive.
    wizard.SpaceFound->setText(
        plat::ToQ(FormatByteCount(static_cast<double>(DriveFreeBytes(state.DriveNumber)))));
    plat::SetPlainText(wizard.Label1, state.InstallDir);
}

} // namespace setup
