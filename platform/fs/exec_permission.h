#pragma once

#include <string_view>

namespace plat::fs {

// Gives `target` the execute permission bits that `source` has, keeping its other bits.
// Windows files carry no such bit, but on this host a program copied without it can no
// longer be started. On failure returns false and leaves the code in GetLastError().
bool CopyExecutePermission(std::string_view source, std::string_view target);

} // namespace plat::fs
