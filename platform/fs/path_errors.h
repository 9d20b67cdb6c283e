#pragma once

#include "platform/fs/error_codes.h"

#include <string>

namespace plat::fs {

// The Windows code for a failed call on `host`. A missing name gives 2 when its folder is
// there and 3 when a folder on the way is missing, as Windows tells the two apart.
uint32_t ErrorForPath(int errnum, const std::string& host, IoStep step = IoStep::Other);

} // namespace plat::fs
