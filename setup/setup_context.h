#pragma once

#include "setup/installer_state.h"

#include <string>

namespace setup {

class TForm1;
class Tform2;
class TForm3;
class TForm4;

// Everything the installer's windows share: the installer state, the folder the
// installer runs from, and the four windows, each set once it has been created.
struct SetupContext {
    InstallerState state;
    // The installer's own folder in Windows form ("C:\Olvane\"); Setup.lst lies there.
    std::string programFolder;
    TForm1* Form1 = nullptr;
    Tform2* form2 = nullptr;
    TForm4* Form4 = nullptr;
    TForm3* Form3 = nullptr;
};

} // namespace setup
