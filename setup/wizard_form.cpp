/*
 * Builds the setup wizard's window from controls placed by hand and moves it between pages through
 * the page index in the shared installer state. Next raises the index after the free space check
 * and then acts on the new value, Back lowers it, and a ready page or run that cannot go on lowers
 * it again itself. The destination page copies the path on its label into the state, where the
 * ready page picks it up. Button captions carry state too: once Next reads Finish or Cancel reads
 * Ok, the same click does something else.
 */
#include "setup/wizard_form.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/directory_list_box.h"
#include "platform/forms/qtext.h"
#include "platform/fs/win_path.h"
#include "setup/artwork.h"
#include "setup/backdrop_form.h"
#include "setup/byte_count.h"
#include "setup/checks.h"
#include "setup/chooser_form.h"
#include "setup/fonts.h"
#include "setup/install_run.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"
#include "setup/wizard_form_accessible.h"
#include "setup/wizard_texts.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace setup {
namespace {

// A button's text() returns the caption with its ampersand, so the click handlers can compare
// against these same constants.
const char* const kNext = "&Next >";
const char* const kFinish = "&Finish";
const char* const kCancel = "&Cancel";
const char* const kOk = "&Ok";

QLabel* Label(QWidget* parent, const char* text, const QFont& font) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Pages quote the product's name and the destination, which are never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Starts empty; the Show methods fill it. Wrapping is added on top of the top-left alignment that
// Label sets, so longer sentences grow downwards inside the placed rectangle.
QLabel* WrappedLabel(QWidget* parent, const QFont& font) {
    auto* label = Label(parent, "", font);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(QWidget* parent, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    // In a Qt dialog an auto-default button takes over the Enter key when it gets the focus.
    // Turned off, Enter stays with the button given to SetDefaultButton.
    button->setAutoDefault(false);
    return button;
}

QFrame* BevelledPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Hidden explicitly, so that showing the window does not show the panel with it; ShowPanels
    // brings it up on the destination page.
    panel->hide();
    return panel;
}

bool CaptionIs(const QPushButton* button, const char* caption) {
    return button->text() == QString::fromLatin1(caption);
}

} // namespace

// CreateControls must come before the tab order, the handlers and the accessible names: the
// control pointers have no initial value, and those three steps use them.
Tform2::Tform2(SetupContext& context) : context_(context) {
    SetCaption("Olvane Installation");
    // Set before the controls are made, because several labels take a copy of font() while they
    // are being created.
    setFont(SansSerif(11));
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    NameWizardControls(*this);
    SetBorderStyle(plat::BorderStyle::ToolWindow);
    SetStayOnTop(true);
    SetClientSize(472, 325);
    CenterOnScreen();
    OnShow = [this] {
        FormShow();
    };
}

void Tform2::CreateControls() {
    QWidget* client = Client();
    Heading = Label(client, "Welcome!", TimesNewRoman(32, FontStyle::BoldItalic));
    plat::Place(Heading, 144, 18, 307, 49);
    Sentence1 = WrappedLabel(client, TimesNewRoman(13));
    plat::Place(Sentence1, 144, 72, 301, 67);
    Image1 = new QLabel(client);
    Image1->setPixmap(QPixmap::fromImage(WizardArtwork()));
    plat::Place(Image1, 6, 12, 121, 259);
    Bevel1 = new QFrame(client);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    plat::Place(Bevel1, 6, 276, 457, 1);
    Sentence2 = WrappedLabel(client, TimesNewRoman(13));
    plat::Place(Sentence2, 144, 150, 325, 73);
    Label4 = Label(client, "Setup Software v1.06", font());
    plat::Place(Label4, 6, 282, 157, 13);
    Label5 = Label(client, "Copyright (C) Dravo Software", font());
    plat::Place(Label5, 6, 296, 151, 13);
    Label6 = Label(client, "help@dravo.test", font());
    Label6->setStyleSheet(QStringLiteral("color: blue"));
    plat::Place(Label6, 6, 310, 109, 13);
    CreateDestinationPanel();
    Button1 = Button(client, "< &Back");
    Button1->setEnabled(false);
    plat::Place(Button1, 180, 294, 85, 25);
    Button2 = Button(client, kNext);
    plat::Place(Button2, 270, 294, 73, 25);
    Button3 = Button(client, kCancel);
    plat::Place(Button3, 378, 294, 85, 25);
    // Enter acts as Next and Escape as Cancel, through the same click handlers as the mouse.
    SetDefaultButton(Button2);
    SetCancelButton(Button3);
    CreateSpacePanel();
}

void Tform2::CreateDestinationPanel() {
    Panel1 = BevelledPanel(Client());
    plat::Place(Panel1, 132, 168, 331, 37);
    Label1 = Label(Panel1, "C:\\Program Files\\Olvane", SansSerif(12));
    plat::Place(Label1, 10, 12, 249, 19);
    Button4 = Button(Panel1, "&Browse...");
    plat::Place(Button4, 264, 6, 61, 25);
}

void Tform2::CreateSpacePanel() {
    Panel2 = BevelledPanel(Client());
    plat::Place(Panel2, 132, 210, 325, 49);
    Label2 = Label(Panel2, "Free Space Required: ", font());
    plat::Place(Label2, 12, 6, 115, 13);
    Label3 = Label(Panel2, "Free Space Found: ", font());
    plat::Place(Label3, 12, 24, 193, 13);
    SpaceRequired = Label(Panel2, "SpaceRequired", font());
    SpaceRequired->setAlignment(Qt::AlignRight | Qt::AlignTop);
    plat::Place(SpaceRequired, 186, 6, 127, 13);
    SpaceFound = Label(Panel2, "SpaceFound", font());
    SpaceFound->setAlignment(Qt::AlignRight | Qt::AlignTop);
    plat::Place(SpaceFound, 186, 24, 127, 13);
}

// Chains Back, Next, Cancel, Browse. Each call places its second button after its first, so the
// calls must follow the chain from its start.
void Tform2::SetTabOrder() {
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
}

void Tform2::ConnectHandlers() {
    plat::Connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    plat::Connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    plat::Connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    plat::Connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Resets the index to the welcome page but draws nothing itself. SetupDir gets its trailing
// backslash here, so a file name can be appended to it directly.
void Tform2::FormShow() {
    context_.state.PageIndex = 0;
    context_.state.SetupDir = plat::fs::WithTrailingBackslash(context_.programFolder);
}

// Moves on by one page and runs the step for the index reached. If the space check fails the index
// stays, and the current page's step runs again. The tests are separate ifs, yet one click runs
// one step: a step that changes the index only lowers it, to a value whose test has already been
// passed.
void Tform2::Button2Click() {
    // The run pumps messages between blocks, so Next can be clicked while it copies;
    // a second run must not start inside the first.
    if (installRunning_)
        return;
    InstallerState& state = context_.state;
    // On the success page the caption is Finish, so the space check is skipped and the index goes
    // from 3 to 4, which ends the program.
    if (CaptionIs(Button2, kFinish) || CheckFreeSpace(state))
        ++state.PageIndex;
    // Done before the page steps, because StartInstall has to be able to switch Back off again.
    if (state.PageIndex > 0)
        Button1->setEnabled(true);
    if (state.PageIndex == 0)
        ShowWelcomePage();
    if (state.PageIndex == 1)
        ShowDestinationPage();
    if (state.PageIndex == 2)
        ShowReadyPage();
    if (state.PageIndex == 3)
        StartInstall();
    if (state.PageIndex == 4)
        plat::Application::Terminate();
}

// Goes back one page if the space check passes: from the ready page 2 becomes 1, and the
// destination page is drawn with its figures read afresh.
void Tform2::Button1Click() {
    InstallerState& state = context_.state;
    if (CheckFreeSpace(state))
        --state.PageIndex;
    // Keeps the index at the welcome page, should the step back have gone below 0.
    if (state.PageIndex < 0)
        state.PageIndex = 0;
    if (state.PageIndex == 0)
        ShowWelcomePage();
    else if (state.PageIndex == 1)
        ShowDestinationPage();
}

void Tform2::Button4Click() {
    context_.Form3->show();
    context_.Form3->raise();
    context_.Form3->activateWindow();
}

// The caption decides: anything but Cancel, such as the failure page's Ok, quits at once, while
// Cancel asks first and does nothing unless the answer is Yes.
void Tform2::Button3Click() {
    if (!CaptionIs(Button3, kCancel)) {
        plat::Application::Terminate();
        return;
    }
    if (plat::MessageDlg("Are You Sure You Want To Abort The Setup", plat::MsgDlgType::Confirmation,
                         plat::MsgDlgButtons::YesNo) == plat::ModalResult::Yes)
        plat::Application::Terminate();
}

// Enabling goes along with visibility, so Browse inside the first panel cannot be used while its
// panel is hidden.
void Tform2::ShowPanels(bool shown) {
    for (QFrame* panel : {Panel1, Panel2}) {
        panel->setVisible(shown);
        panel->setEnabled(shown);
    }
}

void Tform2::ShowWelcomePage() {
    Button1->setEnabled(false);
    ShowPanels(false);
    Heading->setText(QStringLiteral("Welcome!"));
    Sentence1->setText(plat::ToQ(WelcomeSentence(context_.state.ProductName)));
    Sentence2->clear();
}

void Tform2::ShowDestinationPage() {
    InstallerState& state = context_.state;
    Heading->setText(QStringLiteral("Select Destination"));
    Sentence1->setText(plat::ToQ(DestinationSentence(state.ProductName)));
    Sentence2->clear();
    ShowPanels(true);
    // The label holds the chosen path, so it is read each time the page is drawn. The drive is set
    // from it first, because the free space figure below is asked for by DriveNumber.
    const std::string destination = plat::PlainText(Label1);
    SetDestinationDrive(state, destination);
    SpaceFound->setText(plat::ToQ(FormatByteCount(double(DriveFreeBytes(state.DriveNumber)))));
    SpaceRequired->setText(plat::ToQ(FormatByteCount(state.RequiredBytes)));
    state.InstallDir = destination;
}

void Tform2::ShowReadyPage() {
    InstallerState& state = context_.state;
    // On false the method leaves before any text changes, and the index drops from 2 to 1, so the
    // next click on Next asks again. The callback lets the chooser's folder list be read again
    // during the call.
    if (!ConfirmCreateDir(state, state.InstallDir, [this] { RefreshChooser(); })) {
        --state.PageIndex;
        return;
    }
    Heading->setText(QStringLiteral("Ready To Install!"));
    Sentence1->setText(
        QStringLiteral("Press NEXT to Start Installation. Press BACK To Reenter Information"));
    Sentence2->clear();
    ShowPanels(false);
}

void Tform2::RefreshChooser() {
    context_.Form3->DirectoryListBox1->Update();
}

// Runs the copy inside the click on Next and picks the page that follows. The running flag and the
// disabled chooser are both undone before the outcome is looked at, whether the run returned or
// threw a standard exception.
void Tform2::StartInstall() {
    Button1->setEnabled(false);
    installRunning_ = true;
    // The run pumps messages while it copies; the chooser must not move the destination
    // under it then.
    context_.Form3->setEnabled(false);
    // Stays Finished when RunInstall throws, so the branches below skip the first two cases and
    // reach the failure page through CopyAborted.
    RunOutcome outcome = RunOutcome::Finished;
    try {
        outcome = RunInstall(context_.state, *context_.Form4);
    } catch (const std::exception& error) {
        // The run stopped half-way: say why, and leave the user the failure page's Ok.
        plat::Application::ShowException(error);
        context_.state.CopyAborted = true;
    }
    installRunning_ = false;
    context_.Form3->setEnabled(true);
    if (outcome == RunOutcome::ListMissing) {
        context_.Form1->close();
        plat::Application::Terminate();
    } else if (outcome == RunOutcome::Busy) {
        // Nothing was touched: the ready page stays, to start again once the other is done.
        --context_.state.PageIndex;
        Button1->setEnabled(true);
    } else if (context_.state.CopyAborted) {
        ShowFailurePage();
    } else {
        ShowSuccessPage();
    }
}

void Tform2::ShowSuccessPage() {
    Heading->setText(QStringLiteral("Installation Complete!"));
    Sentence1->setText(QStringLiteral("Press FINISH to Exit The Installation."));
    Sentence2->clear();
    Button1->setEnabled(false);
    // The new caption is what makes the next click leave: Button2Click compares it and passes over
    // the space check.
    Button2->setText(QString::fromLatin1(kFinish));
    Button3->setEnabled(false);
}

// The index stays at 3, but with Back and Next hidden nothing here can start a second run.
void Tform2::ShowFailurePage() {
    Heading->setText(QString::fromLatin1(kFailedHeading));
    Sentence1->setText(QString::fromLatin1(kAbortedSentence));
    Sentence2->setText(plat::ToQ(RestartSentence(context_.state.ProductName)));
    Button1->setEnabled(false);
    Button1->hide();
    Button2->hide();
    // With Ok in place of Cancel, Button3Click ends the program without asking for confirmation.
    Button3->setText(QString::fromLatin1(kOk));
}

} // namespace setup
