#pragma once

#include <sys/stat.h>

namespace plat::fs {

// The mode `target` takes to carry the execute permission bits that `source` has, its other
// bits kept. Windows files carry no such bit, but on this host a program copied without it
// can no longer be started.
inline mode_t WithExecutePermissionOf(mode_t target, mode_t source) {
    constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;
    return (target & ~kExecuteBits) | (source & kExecuteBits);
}

} // namespace plat::fs
