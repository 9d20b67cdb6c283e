#pragma once

#include <QImage>

namespace setup {

// The backdrop's picture: 10 × 400 pixels, pure blue (0, 0, 254) in the top row fading
// evenly to black in the bottom row.
QImage BackdropRamp();

// The wizard's side picture, 122 × 263 pixels.
QImage WizardArtwork();

} // namespace setup
