#pragma once

#include "setup/setup_context.h"

#include <memory>
#include <string>

namespace setup {

// The installer's windows and shared state for one run of the program. Creating it sets
// the application title and creates the backdrop, the wizard (shown at once), the
// progress window and the chooser, in that order.
class SetupProgram {
public:
    // `programFolder` is the installer's own folder in Windows form.
    explicit SetupProgram(std::string programFolder);
    ~SetupProgram();
    SetupProgram(const SetupProgram&) = delete;
    SetupProgram& operator=(const SetupProgram&) = delete;

    // Shows the backdrop, maximized; its show handler reads the head of Setup.lst.
    void ShowMainWindow();

    SetupContext& Context() { return context_; }
    TForm1& Form1() { return *form1_; }
    Tform2& form2() { return *form2_; }
    TForm4& Form4() { return *form4_; }
    TForm3& Form3() { return *form3_; }

private:
    SetupContext context_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<Tform2> form2_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm3> form3_;
};

} // namespace setup
