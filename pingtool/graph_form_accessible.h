#pragma once

namespace pingtool {

class TGraphForm;

// Names the graph window's controls for a screen reader as a sighted user calls them: none
// of them has a label on the screen.
void NameGraphFormControls(TGraphForm& form);

} // namespace pingtool
