#pragma once

#include <string>
#include <string_view>

namespace setup {

// A byte count as the wizard shows it: "977 K", "1,024 K", "2 Gig", "-1 Bytes". Counts
// above 400 are divided by 1024 at least once and then while they stay at 1024 or more,
// up to "Tet", which larger counts keep.
std::string FormatByteCount(double bytes);
// The same with a given thousands separator instead of the user's.
std::string FormatByteCount(double bytes, std::string_view separator);

} // namespace setup
