#pragma once

#include "platform/forms/form.h"

class QLabel;

namespace plat {
class Timer;
}

namespace setup {

struct SetupContext;

// The full-screen backdrop and main window: the product's name in yellow with a black
// shadow over a blue ramp. It is the main window: closing it ends the program.
class TForm1 : public plat::Form {
    Q_OBJECT
public:
    explicit TForm1(SetupContext& context);

    QLabel* imgBackgrnd;
    QLabel* Label1;
    QLabel* Label2;
    plat::Timer* Timer1;

    // Handlers.
    void FormShow();
    void Timer1Timer();

private:
    void AbortStartup(const char* text);

    SetupContext& context_;
};

} // namespace setup
