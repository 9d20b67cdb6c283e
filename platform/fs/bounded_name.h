#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::fs {

// A file name made from `original` by escaping its bytes (`escaped`, in which `escapeMark`
// begins each escape of three bytes), kept within `limit` bytes: as it is when it fits;
// else its first bytes, never cutting an escape, then "~" and 16 hex digits of the hash of
// the whole of `original`. Distinct originals thus keep distinct names, however long, as
// long as no escaped name of at most `limit` bytes holds a "~"; `limit` is at least 32.
std::string BoundedName(std::string escaped, std::string_view original, char escapeMark,
                        size_t limit);

} // namespace plat::fs
