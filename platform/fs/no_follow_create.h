#pragma once

#include "platform/fs/sys.h"

#include <string>

namespace plat::fs {

// Opens `host` for writing, creating it when missing, without ever writing through a link.
// A last component that is a symbolic link (dangling or not), or a file with other hard
// links, is removed and the name created afresh, exclusively and without following links,
// so no link slipped in meanwhile is followed either: what the link led to keeps its bytes
// and times. Folders on the way are followed. `accessFlags` is O_WRONLY or O_RDWR.
sys::Result<int> OpenNoFollowCreate(const std::string& host, int accessFlags);

} // namespace plat::fs
