#pragma once

#include "platform/fs/sys.h"

#include <cstdint>
#include <sys/stat.h>

namespace plat::fs {

// Whether a file may have holes: ranges that read as zeros and take no room on the disk.
// A file with fewer blocks than its size needs has some; one with enough is read whole.
bool MayHaveHoles(const struct stat& info);

// The next stretch of a file's data: the bytes from `start` to `end` hold data, and those
// from `from`, the offset asked about, up to `start` are a hole. At a hole that runs to the file's
// end, both are the file's size. Where the file system cannot tell, everything from the
// offset on counts as data.
struct DataRun {
    uint64_t from = 0;
    uint64_t start = 0;
    uint64_t end = 0;
};

// The data run at or after the position of the open file `fd`, which is left at `start`.
sys::Result<DataRun> NextDataRun(int fd);

} // namespace plat::fs
