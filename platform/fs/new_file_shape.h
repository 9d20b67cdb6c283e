#pragma once

#include "platform/fs/sys.h"

#include <string>
#include <sys/types.h>

namespace plat::fs {

// What a file created in a folder would be like: its file system, its permission bits, its
// owner and group (the folder may give its own group), and whether it would carry no
// extended attribute (a folder's default access list gives its new files one).
struct NewFileShape {
    dev_t device = 0;
    mode_t permissions = 0;
    uid_t owner = 0;
    gid_t group = 0;
    bool plain = false;
};

// Learnt from an unnamed file made in `folderHost` and dropped at once, so that nothing
// appears in the folder. Fails where the file system cannot make such a file.
sys::Result<NewFileShape> ShapeOfNewFileIn(const std::string& folderHost);

} // namespace plat::fs
