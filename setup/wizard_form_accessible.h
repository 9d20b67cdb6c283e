#pragma once

namespace setup {

class Tform2;

// Ties the wizard's values to their captions for a screen reader: the free space figures to
// "Free Space Required:" and "Free Space Found:", which stand apart from them.
void NameWizardControls(Tform2& form);

} // namespace setup
