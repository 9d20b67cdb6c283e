#pragma once

#include <sys/types.h>

namespace plat::fs {

// Who else may open the file while it is open here. Sharing is enforced between the opens
// of this layer: within this process by the table below, between processes through
// advisory locks; an open that conflicts fails with 32.
enum class FileShare { None, ReadWrite };

// A file as the kernel knows it, whatever name it was opened by: one file under two names
// (another letter case, a link, a bind mount) is one identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const = default;
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The files this process holds open through the layer. The locks of a network file system
// do not conflict between opens of one process, so the process keeps its own account.
//
// Enters an open of `file` that shares as `share`; false, with nothing entered, when it
// conflicts with an open already entered: an open that shares nothing admits no other.
bool AdmitOpen(const FileIdentity& file, FileShare share);
// Removes one open entered by AdmitOpen.
void ReleaseOpen(const FileIdentity& file, FileShare share);

} // namespace plat::fs
