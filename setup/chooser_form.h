#pragma once

#include "platform/forms/form.h"

namespace setup {

// The destination chooser's window. Its controls arrive with the chooser itself; until
// then Browse shows the empty window.
class TForm3 : public plat::Form {
    Q_OBJECT
public:
    TForm3();
};

} // namespace setup
