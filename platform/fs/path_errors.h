#pragma once

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"

#include <string>

namespace plat::fs {

// The Windows code for a failed call on `host`. A missing name gives 2 when its folder is
// there and 3 when a folder on the way is missing, as Windows tells the two apart.
[[nodiscard]] uint32_t ErrorForPath(int errnum, const std::string& host,
                                    IoStep step = IoStep::Other);

// The same for a call on `host` that failed.
template <typename T>
[[nodiscard]] uint32_t ErrorForPath(const sys::Result<T>& failed, const std::string& host,
                                    IoStep step = IoStep::Other) {
    return ErrorForPath(failed.Errno(), host, step);
}

} // namespace plat::fs
