/*
 * Shows how far an install run has come and lets the user cancel it. The constructor lays out the
 * window, SetRange sets the maximum and the step size, and each StepIt call moves the bar by that
 * step. Cancel tells the rest of the program through the CopyAborted flag in the shared
 * SetupContext.
 */
#include "setup/progress_form.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/progress_bar.h"
#include "setup/fonts.h"
#include "setup/progress_form_accessible.h"
#include "setup/setup_context.h"

#include <QPushButton>

namespace setup {

TForm4::TForm4(SetupContext& context)
    : ProgressBar1(new plat::ProgressBar(Client())), Button1(new QPushButton("&Cancel", Client())),
      context_(context) {
    SetCaption("Olvane Installation Progress");
    NameProgressControls(*this);
    setFont(SansSerif(11));

    plat::Place(ProgressBar1, 6, 6, 253, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    plat::Place(Button1, 96, 42, 79, 31);
    Button1->setAutoDefault(false);
    SetDefaultButton(Button1);
    SetCancelButton(Button1);
    plat::Connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    SetBorderStyle(plat::BorderStyle::Single);
    // No border icons at all: the run ends only through Cancel.
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetStayOnTop(true);
    SetClientSize(264, 78);
    CenterOnScreen();
}

// Stops no work by itself: it sets the flag, hides the window and returns.
void TForm4::Button1Click() {
    context_.state.CopyAborted = true;
    hide();
}

void TForm4::ShowProgress() {
    show();
}

void TForm4::CloseProgress() {
    hide();
}

void TForm4::SetRange(int maximum, int step) {
    ProgressBar1->setMaximum(maximum);
    step_ = step;
    stepsTaken_ = 0;
}

void TForm4::StepIt() {
    ++stepsTaken_;
    int next = ProgressBar1->value() + step_;
    // A step past the maximum wraps round by the excess: with a range of 0 to 100 and a step of
    // 30, 90 becomes 120 and then 20. Landing exactly on 100 stays there.
    if (next > ProgressBar1->maximum())
        next = ProgressBar1->minimum() + (next - ProgressBar1->maximum());
    ProgressBar1->SetPosition(next);
}

} // namespace setup
