#pragma once

#include "platform/fs/sys.h"

#include <string>
#include <sys/stat.h>

namespace plat::fs {

// A file just opened, what fstat told of it, and whether this open made it.
struct OpenedFile {
    int fd = -1;
    struct stat info {};
    bool created = false;
};

// Opens `host` for writing, creating it when missing, without ever writing through a link.
// A last component that is a symbolic link (dangling or not), or a file with other hard
// links, is removed and the name created afresh, exclusively and without following links,
// so no link slipped in meanwhile is followed either: what the link led to keeps its bytes
// and times. Folders on the way are followed. `accessFlags` is O_WRONLY or O_RDWR.
//
// `knownAbsent` tells that the name was just found missing: the file is then created
// exclusively at once, and the name is looked at only when something has taken it meanwhile.
sys::Result<OpenedFile> OpenNoFollowCreate(const std::string& host, int accessFlags,
                                           bool knownAbsent = false);

} // namespace plat::fs
