/*
 * Takes an exclusive flock on a lock file and keeps the descriptor open, since closing it is what
 * releases the lock.
 */
#include "platform/fs/file_lock.h"

#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <utility>

namespace plat::fs {
namespace {

// A lock file another user made may be one this user can only read, which locks as well.
sys::Result<int> OpenLockFile(const std::string& lockFile) {
    auto opened = sys::Open(lockFile, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (!opened.Ok() && opened.Errno() == EACCES)
        return sys::Open(lockFile, O_RDONLY | O_NOFOLLOW);
    return opened;
}

} // namespace

FileLock::~FileLock() {
    if (fd_ >= 0)
        sys::Close(fd_);
}

uint32_t FileLock::Lock(const std::string& lockFile) {
    auto opened = OpenLockFile(lockFile);
    if (!opened.Ok())
        return ErrorForPath(opened.Errno(), lockFile, IoStep::Open);
    for (;;) {
        auto locked = sys::Flock(opened.Value(), LOCK_EX);
        if (locked.Ok())
            break;
        // A signal that interrupts the wait is not a failure: the loop waits again.
        if (locked.Errno() != EINTR) {
            sys::Close(opened.Value());
            return ErrorForPath(locked.Errno(), lockFile, IoStep::Open);
        }
    }
    // An earlier lock is let go only once the new one is held, so a failed call keeps it. The two
    // must be different files, since flock makes a second open of one file wait for the first.
    if (fd_ >= 0)
        sys::Close(fd_);
    fd_ = opened.Value();
    return ERROR_SUCCESS;
}

} // namespace plat::fs
