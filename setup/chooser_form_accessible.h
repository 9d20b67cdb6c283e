#pragma once

namespace setup {

class TForm3;

// Names the chooser's controls for a screen reader as a sighted user calls them: none of
// them has a label on the screen.
void NameChooserControls(TForm3& form);

} // namespace setup
