#pragma once

namespace setup {

class TForm4;

// Names the progress window's bar for a screen reader, which reads its value beside it.
void NameProgressControls(TForm4& form);

} // namespace setup
