#include "platform/fs/binary_file.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>

namespace plat::fs {
namespace {

int OpenFlags(FileAccess access, FileCreation creation) {
    int flags = access == FileAccess::Read    ? O_RDONLY
                : access == FileAccess::Write ? O_WRONLY
                                              : O_RDWR;
    if (creation == FileCreation::CreateAlways)
        flags |= O_CREAT;
    if (creation == FileCreation::AppendExisting)
        flags |= O_APPEND;
    return flags;
}

// Locks that stand in for the share mode: a shared lock lets other sharing opens in, an
// exclusive one keeps every other open of this layer out.
int LockFor(FileShare share) {
    return (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// What Windows refuses although the open itself went through: a folder opened as a file,
// writing to a read-only file (which root could otherwise do), and a file another open
// keeps to itself. Emptying comes last, so a file held elsewhere is never cut short.
uint32_t CheckOpened(int fd, FileAccess access, FileShare share, FileCreation creation) {
    auto info = sys::Fstat(fd);
    if (!info.Ok())
        return WinErrorFromErrno(info.Errno(), IoStep::Open);
    bool writing = access != FileAccess::Read;
    if (S_ISDIR(info.Value().st_mode) || (writing && !(info.Value().st_mode & kWriteBits)))
        return ERROR_ACCESS_DENIED;
    if (auto locked = sys::Flock(fd, LockFor(share)); !locked.Ok())
        return WinErrorFromErrno(locked.Errno(), IoStep::Open);
    if (creation == FileCreation::CreateAlways)
        if (auto emptied = sys::Ftruncate(fd, 0); !emptied.Ok())
            return WinErrorFromErrno(emptied.Errno(), IoStep::Write);
    return ERROR_SUCCESS;
}

} // namespace

BinaryFile::~BinaryFile() {
    // Nobody is left to hear about a failed close here; callers who care close first.
    if (fd_ >= 0)
        sys::Close(fd_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            sys::Close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

uint32_t BinaryFile::Open(const FilePath& path, FileAccess access, FileShare share,
                          FileCreation creation) {
    if (fd_ >= 0)
        Close();
    Resolution resolved = ResolveFilePath(path);
    if (resolved.error != ERROR_SUCCESS)
        return resolved.error;
    auto opened = sys::Open(resolved.host, OpenFlags(access, creation), 0666);
    if (!opened.Ok())
        return ErrorForPath(opened.Errno(), resolved.host, IoStep::Open);
    int fd = opened.Value();
    uint32_t refused = CheckOpened(fd, access, share, creation);
    if (refused != ERROR_SUCCESS) {
        sys::Close(fd);
        return refused;
    }
    fd_ = fd;
    return ERROR_SUCCESS;
}

IoResult BinaryFile::Read(std::span<char> buffer) {
    if (fd_ < 0)
        return {0, ERROR_INVALID_HANDLE};
    auto got = sys::Read(fd_, buffer.data(), buffer.size());
    if (!got.Ok())
        return {0, WinErrorFromErrno(got.Errno(), IoStep::Read)};
    return {got.Value(), ERROR_SUCCESS};
}

IoResult BinaryFile::Write(std::span<const char> data) {
    if (fd_ < 0)
        return {0, ERROR_INVALID_HANDLE};
    size_t written = 0;
    while (written < data.size()) {
        auto put = sys::Write(fd_, data.data() + written, data.size() - written);
        if (!put.Ok())
            return {written, WinErrorFromErrno(put.Errno(), IoStep::Write)};
        if (put.Value() == 0)
            break;
        written += put.Value();
    }
    return {written, ERROR_SUCCESS};
}

uint32_t BinaryFile::Close() {
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    auto closed = sys::Close(std::exchange(fd_, -1));
    return closed.Ok() ? ERROR_SUCCESS : WinErrorFromErrno(closed.Errno(), IoStep::Write);
}

} // namespace plat::fs
