#pragma once

namespace setup {

class TForm1;

// Lets a screen reader read the product's name on the backdrop once: its shadow, a second
// label with the same text, is kept from it.
void NameBackdropControls(TForm1& form);

} // namespace setup
