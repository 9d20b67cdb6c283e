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

// The mode a copy of `source` takes where a new or replaced file would have `target`: the
// source's execute bits, and no access for group or others that the source does not give,
// so that a file its owner kept to themselves (0600) stays so once installed.
inline mode_t PermissionOfCopy(mode_t target, mode_t source) {
    constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;
    return WithExecutePermissionOf(target, source) & ~(kGroupAndOthers & ~source);
}

} // namespace plat::fs
