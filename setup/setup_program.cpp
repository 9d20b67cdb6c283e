/*
 * Builds the windows in turn around one shared context, storing each pointer there once its
 * constructor returns, so a constructor finds only the earlier windows set.
 */
#include "setup/setup_program.h"

#include "platform/forms/application.h"
#include "setup/backdrop_form.h"
#include "setup/chooser_form.h"
#include "setup/progress_form.h"
#include "setup/wizard_form.h"

namespace setup {

SetupProgram::SetupProgram(std::string programFolder) {
    context_.programFolder = std::move(programFolder);
    plat::Application::SetTitle("Setup");
    form1_ = std::make_unique<TForm1>(context_);
    context_.Form1 = form1_.get();
    plat::Application::SetMainForm(form1_.get());
    form2_ = std::make_unique<Tform2>(context_);
    context_.form2 = form2_.get();
    // Form4 and Form3 are still null in the context here, so nothing that runs on showing the
    // wizard may use them.
    form2_->show();
    form4_ = std::make_unique<TForm4>(context_);
    context_.Form4 = form4_.get();
    form3_ = std::make_unique<TForm3>(context_);
    context_.Form3 = form3_.get();
}

// Defaulted here because unique_ptr needs the complete window types to delete them; the context,
// declared first, is destroyed last.
SetupProgram::~SetupProgram() = default;

void SetupProgram::ShowMainWindow() {
    form1_->ShowMaximized();
}

} // namespace setup
