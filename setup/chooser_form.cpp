#include "setup/chooser_form.h"

namespace setup {

TForm3::TForm3() {
    SetCaption("Select Destination Directory");
    SetFormFont("MS Sans Serif", 8);
    SetBorderStyle(plat::BorderStyle::Dialog);
    SetStayOnTop(true);
    SetClientSize(374, 286);
    CenterOnScreen();
}

} // namespace setup
