#pragma once

#include <cstdint>
#include <string>

namespace plat::fs {

// A file of the running user's own opened to append to: its descriptor, or the Windows code
// of why there is none.
struct OwnFile {
    int fd = -1;
    uint32_t error = 0;
};

// Opens `path` to append to, made readable and writable by its user alone when missing. Only
// a regular file of the running user's own is opened: a link at the name is not followed,
// and a link, a FIFO, a device, a folder or another user's file there is ERROR_ACCESS_DENIED,
// as something planted in a folder others may write would be.
[[nodiscard]] OwnFile OpenOwnFileToAppend(const std::string& path);

} // namespace plat::fs
