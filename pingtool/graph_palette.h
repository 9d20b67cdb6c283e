#pragma once

#include <cstddef>
#include <cstdint>

namespace pingtool {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The colour of losses wherever the graph names them as such.
inline constexpr Rgb kLossColour{220, 0, 0};

// The colour of the address at `index`: the first kDistinctColours stay apart from one
// another and from the loss colour, neighbours in the list most of all; later addresses
// take them again in turn.
inline constexpr size_t kDistinctColours = 42;
Rgb AddressColour(size_t index);

// The distance of two colours as the eye sees it (CIE76 delta E in L*a*b*): about 2 is
// just visible, above 10 clearly another colour.
double ColourDistance(Rgb a, Rgb b);

} // namespace pingtool
