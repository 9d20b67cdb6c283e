#pragma once

#include <string>
#include <string_view>

namespace pingtool {

// True when the text holds an ASCII letter; only such hosts are names that cannot climb.
bool HasLetters(std::string_view text);

// The dotted IPv4 address after `address`, carrying from the last part to the first.
// Parts are read leniently (leading blanks, digits up to the first other character,
// missing parts are 0), so any text gives an address.
std::string NextAddress(std::string_view address);

} // namespace pingtool
