#include "platform/fs/whole_file.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/own_links.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"
#include "platform/fs/whole_file_leftovers.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::fs {
namespace {

constexpr size_t kBufferSize = 65536;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A read-only file is not replaced, as Windows refuses to (and root would otherwise do);
// neither is anything but a regular file, nor a file another user keeps from this one.
uint32_t CheckReplaceable(const std::string& target, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || !(info.st_mode & kWriteBits))
        return ERROR_ACCESS_DENIED;
    if (auto writable = sys::Access(target, W_OK); !writable.Ok())
        return WinErrorFromErrno(writable.Errno(), IoStep::Open);
    return ERROR_SUCCESS;
}

// A name of its own beside `target`, hidden, and made exclusively, so that neither another
// writer's new file nor a link slipped in under the name is ever opened. The file is held
// locked (see whole_file_leftovers.h) by `lockFd`, which stays open until the rename is done.
struct NewFile {
    int fd;
    int lockFd;
    std::string name;
};

// Locks the new file `fd` made at `name`; false when a cleaner removed the name before the
// lock (a cleaner only removes), and a new name must be made. A file system that keeps no
// locks leaves the file unlocked, and no cleaner can take it there either.
sys::Result<bool> LockedAtName(int fd, const std::string& name) {
    for (;;) {
        auto locked = sys::Flock(fd, LOCK_EX);
        if (locked.Ok())
            break;
        if (locked.Errno() != EINTR)
            return true;
    }
    auto atName = sys::Lstat(name);
    if (!atName.Ok() && atName.Errno() != ENOENT)
        return sys::Error{atName.Call(), atName.Errno()};
    return atName.Ok();
}

sys::Result<NewFile> CreateBeside(const std::string& target, mode_t mode) {
    static std::atomic<unsigned> made{0};
    for (;;) {
        const std::string name = NewFileBeside(target, ::getpid(), made++);
        auto opened = sys::Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (!opened.Ok()) {
            if (opened.Errno() == EEXIST)
                continue;
            return sys::Error{opened.Call(), opened.Errno()};
        }
        const int fd = opened.Value();
        auto locked = LockedAtName(fd, name);
        if (locked.Ok() && !locked.Value()) {
            sys::Close(fd);
            continue;
        }
        const int lockFd = locked.Ok() ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        if (lockFd >= 0)
            return NewFile{fd, lockFd, name};
        const sys::Error error =
            locked.Ok() ? sys::Error{"fcntl", errno} : sys::Error{locked.Call(), locked.Errno()};
        sys::Close(fd);
        sys::Unlink(name);
        return error;
    }
}

// The old file's permissions always; its owner and group only where the system lets this
// user give them (root does), so that a file root saves stays the user's.
uint32_t KeepOwnerAndMode(int fd, const struct stat& old) {
    if (auto owned = sys::Fchown(fd, old.st_uid, old.st_gid); !owned.Ok() && owned.Errno() != EPERM)
        return WinErrorFromErrno(owned.Errno());
    if (auto moded = sys::Fchmod(fd, old.st_mode & 07777); !moded.Ok())
        return WinErrorFromErrno(moded.Errno());
    return ERROR_SUCCESS;
}

// The rename is only durable once the folder that holds the name has reached the device.
// A file system that keeps no such record refuses the flush with EINVAL.
uint32_t FlushFolderOf(const std::string& target) {
    std::string folder = std::filesystem::path(target).parent_path().string();
    auto opened = sys::Open(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    if (!opened.Ok())
        return WinErrorFromErrno(opened.Errno(), IoStep::Write);
    auto flushed = sys::Fsync(opened.Value());
    sys::Close(opened.Value());
    if (!flushed.Ok() && flushed.Errno() != EINVAL)
        return WinErrorFromErrno(flushed.Errno(), IoStep::Write);
    return ERROR_SUCCESS;
}

} // namespace

WholeFileReplacement::~WholeFileReplacement() {
    Discard();
}

uint32_t WholeFileReplacement::Open(const std::string& host, LinkAtName links) {
    Discard();
    error_ = ERROR_SUCCESS;
    if (links == LinkAtName::Follow) {
        auto followed = FollowOwnLinks(host);
        if (!followed.Ok())
            return Fail(ErrorForPath(followed.Errno(), host, IoStep::Open));
        target_ = followed.Value();
    } else {
        target_ = host;
    }
    std::optional<struct stat> old;
    if (auto info = sys::Lstat(target_); info.Ok()) {
        // Only a link that is to give way is left at the name; it counts as no file.
        if (!S_ISLNK(info.Value().st_mode))
            old = info.Value();
    } else if (info.Errno() != ENOENT) {
        return Fail(ErrorForPath(info.Errno(), target_, IoStep::Open));
    }
    if (old)
        if (uint32_t refused = CheckReplaceable(target_, *old))
            return Fail(refused);
    RemoveLeftNewFiles(target_);
    auto made = CreateBeside(target_, old ? S_IRUSR | S_IWUSR : 0666);
    if (!made.Ok())
        return Fail(ErrorForPath(made.Errno(), target_, IoStep::Open));
    fd_ = made.Value().fd;
    lockFd_ = made.Value().lockFd;
    temporary_ = made.Value().name;
    if (old)
        if (uint32_t error = KeepOwnerAndMode(fd_, *old))
            return Fail(error);
    return ERROR_SUCCESS;
}

uint32_t WholeFileReplacement::Write(std::string_view bytes) {
    if (error_ != ERROR_SUCCESS)
        return error_;
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    buffer_.append(bytes);
    return buffer_.size() >= kBufferSize ? WriteOut() : ERROR_SUCCESS;
}

uint32_t WholeFileReplacement::SetMode(mode_t mode) {
    if (error_ != ERROR_SUCCESS)
        return error_;
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    if (auto moded = sys::Fchmod(fd_, mode); !moded.Ok())
        return Fail(WinErrorFromErrno(moded.Errno()));
    return ERROR_SUCCESS;
}

uint32_t WholeFileReplacement::WriteOut() {
    for (size_t written = 0; written < buffer_.size();) {
        auto put = sys::Write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (!put.Ok())
            return Fail(WinErrorFromErrno(put.Errno(), IoStep::Write));
        // A device that takes nothing without saying why has run out of room.
        if (put.Value() == 0)
            return Fail(ERROR_DISK_FULL);
        written += put.Value();
    }
    buffer_.clear();
    return ERROR_SUCCESS;
}

uint32_t WholeFileReplacement::Commit() {
    if (error_ != ERROR_SUCCESS)
        return error_;
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    if (uint32_t error = WriteOut())
        return error;
    if (auto flushed = sys::Fsync(fd_); !flushed.Ok())
        return Fail(WinErrorFromErrno(flushed.Errno(), IoStep::Write));
    auto closed = sys::Close(std::exchange(fd_, -1));
    if (!closed.Ok())
        return Fail(WinErrorFromErrno(closed.Errno(), IoStep::Write));
    if (auto renamed = sys::Rename(temporary_, target_); !renamed.Ok())
        return Fail(ErrorForPath(renamed.Errno(), target_, IoStep::Write));
    temporary_.clear();
    sys::Close(std::exchange(lockFd_, -1));
    return FlushFolderOf(target_);
}

uint32_t WholeFileReplacement::Fail(uint32_t error) {
    Discard();
    error_ = error;
    return error;
}

void WholeFileReplacement::Discard() {
    if (fd_ >= 0)
        sys::Close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        sys::Unlink(std::exchange(temporary_, {}));
    if (lockFd_ >= 0)
        sys::Close(std::exchange(lockFd_, -1));
    buffer_.clear();
}

uint32_t ReplaceFileWhole(const std::string& host, std::string_view bytes, LinkAtName links) {
    WholeFileReplacement replacement;
    if (uint32_t error = replacement.Open(host, links))
        return error;
    if (uint32_t error = replacement.Write(bytes))
        return error;
    return replacement.Commit();
}

uint32_t ReplaceSharedFileWhole(const std::string& host, std::string_view bytes) {
    WholeFileReplacement replacement;
    if (uint32_t error = replacement.Open(host, LinkAtName::Replace))
        return error;
    if (uint32_t error = replacement.SetMode(S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH))
        return error;
    if (uint32_t error = replacement.Write(bytes))
        return error;
    return replacement.Commit();
}

} // namespace plat::fs
