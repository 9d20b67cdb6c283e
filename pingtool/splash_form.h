#pragma once

#include "platform/forms/form.h"

#include <cstdint>

class QFrame;
class QLabel;

namespace plat {
class Timer;
}

namespace pingtool {

class ClickablePicture;
class HollowRectangle;

enum class SplashBeep { Silent, Beep };

// The splash window, which also serves as the About box: the product picture, the version
// and the maker's notice, shown for a while and hidden by its timer or a click on the
// picture. It never keeps the program alive.
class TForm5 : public plat::Form {
    Q_OBJECT
public:
    TForm5();
    ~TForm5() override;

    HollowRectangle* Shape1;
    QFrame* Panel1;
    ClickablePicture* Image1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* ContactLabel;
    plat::Timer* Timer1;

    // Shows the window at once, without waiting, for `displayMs` from the moment the
    // countdown last restarted.
    void ShowSplash(int32_t displayMs, SplashBeep beep);

    void Timer1Timer();
    void Image1Click();

private:
    void CreateControls();
    void CreateLabels();
};

} // namespace pingtool
