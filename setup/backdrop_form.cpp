/*
 * Shows the backdrop and starts the wizard from it. The constructor builds the picture, the two
 * name labels and the timer; when the window is shown, FormShow reads the head of the list file,
 * fills the shared InstallerState and prepares the wizard's welcome page, and Timer1Timer later
 * brings the wizard to the front. A list head that cannot be used leads to AbortStartup instead.
 * The context's form2 must be set before this window is shown, as each of these handlers reaches
 * the wizard through it.
 */
#include "setup/backdrop_form.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"
#include "platform/forms/timer.h"
#include "platform/fs/win_path.h"
#include "setup/artwork.h"
#include "setup/backdrop_form_accessible.h"
#include "setup/fonts.h"
#include "setup/install_run.h"
#include "setup/list_file.h"
#include "setup/setup_context.h"
#include "setup/wizard_form.h"
#include "setup/wizard_texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace setup {
namespace {

// Both labels are built here and differ only in colour, so the shadow has the same letter shapes
// as the name. FormShow replaces the text.
QLabel* NameLabel(QWidget* parent, Qt::GlobalColor colour) {
    auto* label = new QLabel(QStringLiteral("Test Label"), parent);
    // The product's name comes from the list file and is never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(TimesNewRoman(53, FontStyle::BoldItalic));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TForm1::TForm1(SetupContext& context) : context_(context) {
    SetCaption("Olvane Setup");
    setFont(SansSerif(11));
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    setAutoFillBackground(true);

    imgBackgrnd = new QLabel(Client());
    imgBackgrnd->setPixmap(QPixmap::fromImage(BackdropRamp()));
    imgBackgrnd->setScaledContents(true);
    // Stretched to whatever size the window has: the picture's own 400 pixels must not
    // become the window's least height.
    imgBackgrnd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* fill = new QGridLayout(Client());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(imgBackgrnd, 0, 0);
    // Label2 comes later and so paints over Label1, which shows as its shadow.
    Label1 = NameLabel(Client(), Qt::black);
    // Set 3 pixels right of Label2 and 5 below it, which is how far the shadow falls.
    plat::Place(Label1, 18, 12, 427, 61);
    Label2 = NameLabel(Client(), Qt::yellow);
    plat::Place(Label2, 15, 7, 427, 61);
    // Uses Label1, so it has to come after the labels are made.
    NameBackdropControls(*this);

    Timer1 = new plat::Timer(this, 1000, true);
    Timer1->OnTimer = [this] {
        Timer1Timer();
    };
    OnShow = [this] {
        FormShow();
    };
    resize(488, 265);
    CenterOnScreen();
}

void TForm1::FormShow() {
    InstallerState& state = context_.state;
    state.SetupDir = plat::fs::WithTrailingBackslash(context_.programFolder);
    std::optional<ListHead> head = ReadListHead(state.SetupDir);
    if (!head) {
        AbortStartup(kListReadError);
        return;
    }
    // Checked before the name is stored, so a refused one reaches neither the labels nor the
    // default destination.
    if (!ProductNameIsText(head->ProductName)) {
        AbortStartup(kProductLineNotText);
        return;
    }
    state.ProductName = head->ProductName;
    Label1->setText(plat::ToQ(state.ProductName));
    Label2->setText(plat::ToQ(state.ProductName));
    state.RequiredBytes = head->RequiredBytes;
    context_.form2->ShowWelcomePage();
    plat::SetPlainText(context_.form2->Label1, DefaultDestination(state.ProductName));
}

// FormShow returns right after each call, so no later startup step runs; SetupDir is set by then,
// but ProductName and RequiredBytes are not.
void TForm1::AbortStartup(const char* text) {
    Tform2* wizard = context_.form2;
    wizard->showMinimized();
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
    // This runs while the backdrop is being shown; it closes once that has finished.
    plat::Post(this, [this] { close(); });
    wizard->SetStayOnTop(false);
    wizard->showMinimized();
    plat::Application::Terminate();
}

void TForm1::Timer1Timer() {
    Tform2* wizard = context_.form2;
    wizard->show();
    wizard->raise();
    wizard->activateWindow();
    // One firing is enough: left running, the timer would keep pulling the wizard in front of
    // other windows.
    Timer1->SetEnabled(false);
}

} // namespace setup
