#pragma once

#include <string>
#include <string_view>

namespace pingtool {

// True when the text holds an ASCII letter and is no IPv6 address ("fd00::a" climbs): only
// such hosts are names that cannot climb.
bool HasLetters(std::string_view text);

// The address after an IPv6 `address` (blanks around it allowed): its last group stepped,
// carrying into the groups before it, in its shortest form ("fd00::ffff" gives "fd00::1:0";
// the last address wraps to "::").
// The dotted IPv4 address after any other `address`, carrying from the last part to the first.
// Parts are read leniently (leading blanks, digits up to the first other character,
// missing parts are 0), so any text gives an address.
std::string NextAddress(std::string_view address);

} // namespace pingtool
