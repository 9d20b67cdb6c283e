#pragma once

namespace pingtool {

class TPingTstForm;

// Names the main window's controls for a screen reader as their labels name them on the
// screen; the boxes without a label get the name a sighted user calls them by.
void NameMainFormControls(TPingTstForm& form);

} // namespace pingtool
