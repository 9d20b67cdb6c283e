#include "platform/fs/folder_locks.h"

#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>

namespace plat::fs {
namespace {

// The host folder a path names, matched on disk as any other name is.
Resolution HostFolder(const FilePath& folder) {
    if (const auto* host = std::get_if<HostPath>(&folder))
        return {ERROR_SUCCESS, host->text};
    return ResolveWinPath(std::get<WindowsPath>(folder).text);
}

} // namespace

FolderLocks::~FolderLocks() {
    for (const Held& held : held_)
        sys::Close(held.fd);
}

uint32_t FolderLocks::Lock(const FilePath& folder) {
    const Resolution resolved = HostFolder(folder);
    if (resolved.error != ERROR_SUCCESS)
        return resolved.error;
    // Reading a folder is all a lock on it needs, so a folder on a read-only medium or of
    // another user can be locked too.
    auto opened = sys::Open(resolved.host, O_RDONLY | O_DIRECTORY);
    if (!opened.Ok())
        return ErrorForPath(opened.Errno(), resolved.host, IoStep::Open);
    const int fd = opened.Value();
    auto info = sys::Fstat(fd);
    if (!info.Ok()) {
        sys::Close(fd);
        return WinErrorFromErrno(info.Errno());
    }
    const FileIdentity identity{info.Value().st_dev, info.Value().st_ino};
    // A second lock of one open folder through another descriptor would conflict with the
    // first, as a lock of another holder does.
    const bool held = std::any_of(held_.begin(), held_.end(),
                                  [&](const Held& h) { return h.identity == identity; });
    if (held) {
        sys::Close(fd);
        return ERROR_SUCCESS;
    }
    if (auto locked = sys::Flock(fd, LOCK_EX | LOCK_NB); !locked.Ok()) {
        sys::Close(fd);
        return WinErrorFromErrno(locked.Errno(), IoStep::Open);
    }
    held_.push_back({fd, identity});
    return ERROR_SUCCESS;
}

} // namespace plat::fs
