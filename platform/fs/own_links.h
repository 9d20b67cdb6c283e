#pragma once

#include "platform/fs/sys.h"

#include <string>

namespace plat::fs {

// The file a program's own file (its history, its log) stands for. A user may make such a
// name a symbolic link, to keep the file with other settings; the chain of links is
// followed, each relative one read against the folder it lies in, to the name of the file
// at its end, which need not exist yet: a link to nothing says where the file is to be
// made. Folders on the way are left to the system. A name that is no link is its own file.
// Fails with ELOOP after as many links as the system itself follows.
sys::Result<std::string> FollowOwnLinks(const std::string& host);

} // namespace plat::fs
