#pragma once

#include "platform/fs/file_path.h"
#include "platform/fs/open_files.h"

#include <cstdint>
#include <vector>

namespace plat::fs {

// Exclusive advisory locks on folders, held for as long as the object lives: what keeps two
// runs that change the same folders (an install and another install, or an uninstall) apart.
// The lock is taken on the folder itself, so no lock file is left in it, and the kernel drops
// it with the process, so a run that was killed leaves nothing stale behind. Every holder
// takes its locks without waiting; the one that comes second is refused at once.
class FolderLocks {
public:
    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Locks the folder `folder` names. Returns 0, also when this object holds that folder
    // already under another name; ERROR_SHARING_VIOLATION (32) when another holder, in this
    // process or another, has it; otherwise the code of the failure to open the folder
    // (2 or 3 when it is not there) or to lock it.
    [[nodiscard]] uint32_t Lock(const FilePath& folder);

private:
    struct Held {
        int fd;
        FileIdentity identity;
    };
    std::vector<Held> held_;
};

} // namespace plat::fs
