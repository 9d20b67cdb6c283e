#pragma once

#include "platform/fs/error_codes.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <utility>
#include <variant>
#include <vector>

// Every POSIX call of the file layer, wrapped once. Each returns its value or the name of
// the call and its errno; nothing above this layer reads errno: the rest of the program
// asks a result for its Windows code.
namespace plat::fs::sys {

struct Error {
    const char* call;
    int errnum;
};

template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(error) {}

    bool Ok() const { return value_.has_value(); }
    const T& Value() const { return *value_; }
    T& Value() { return *value_; }
    int Errno() const { return error_ ? error_->errnum : 0; }
    const char* Call() const { return error_ ? error_->call : ""; }
    // The Windows code of the failure, 0 when the call succeeded, for a call made while
    // `step` was under way.
    uint32_t WinError(IoStep step = IoStep::Other) const {
        return WinErrorFromErrno(Errno(), step);
    }
    // Whether a call told not to follow a symbolic link at the name met one there.
    bool MetALink() const { return Errno() == ELOOP; }

private:
    std::optional<T> value_;
    std::optional<Error> error_;
};

using Status = Result<std::monostate>;

Result<int> Open(const std::string& path, int flags, mode_t mode = 0);
Status Close(int fd);
// These retry when a signal interrupts them.
Result<size_t> Read(int fd, void* buffer, size_t size);
Result<size_t> ReadAt(int fd, void* buffer, size_t size, off_t offset);
Result<size_t> Write(int fd, const void* data, size_t size);
// Moves up to `size` bytes from `in`'s position to `out`'s inside the kernel; 0 is the end
// of `in`. Retries when a signal interrupts it.
Result<size_t> CopyFileRange(int in, int out, size_t size);
Status Ftruncate(int fd, off_t length);
// Moves the file's position as lseek does (SEEK_DATA and SEEK_HOLE included) and gives it.
Result<off_t> Seek(int fd, off_t offset, int whence);
// Sets the open file's access and modification times as futimens does.
Status SetFileTimes(int fd, const struct timespec (&times)[2]);
// Writes everything the file system holding `fd` keeps in memory to its device and waits.
Status SyncFs(int fd);
// Starts writing the file's changed pages to its device, without waiting for them.
Status StartWriteBack(int fd);
Status Flock(int fd, int operation);
// Writes the file's data and what names it to its device and waits; retries when a signal
// interrupts it.
Status Fsync(int fd);
// Gives the file `from` the name `to` in one step, replacing what `to` named.
Status Rename(const std::string& from, const std::string& to);
// The same where `to` names nothing yet: fails with EEXIST, nothing changed, where it does.
Status RenameNoReplace(const std::string& from, const std::string& to);
Status Fchown(int fd, uid_t owner, gid_t group);
// Gives the open file `fd` the further name `to` (a hard link): the very file held open is
// linked, never what its name leads to now.
Status LinkOpenFile(int fd, const std::string& to);

Result<struct stat> Stat(const std::string& path);
Result<struct stat> Fstat(int fd);
// Stat of the name itself: a symbolic link is not followed.
Result<struct stat> Lstat(const std::string& path);
Result<struct statfs> StatFs(const std::string& path);
Status Access(const std::string& path, int mode);
// The same check made with the effective user's and group's rights, as an open would be.
Status EffectiveAccess(const std::string& path, int mode);
Status Mkdir(const std::string& path, mode_t mode);
Status Unlink(const std::string& path);
// Removes an empty folder.
Status Rmdir(const std::string& path);
// The same three relative to the open folder `folder`, for work that must stay inside it.
Result<int> OpenAt(int folder, const std::string& name, int flags);
Result<struct stat> FstatAt(int folder, const std::string& name, int flags);
Status UnlinkAt(int folder, const std::string& name, int flags);
Status Chmod(const std::string& path, mode_t mode);
Status Fchmod(int fd, mode_t mode);
Result<struct statvfs> StatVfs(const std::string& path);
// The names in a folder, without "." and "..".
Result<std::vector<std::string>> ListDirectory(const std::string& path);

// A non-blocking inotify instance closed on exec, a watch on a folder, and its removal.
Result<int> InotifyInit();
Result<int> InotifyAddWatch(int fd, const std::string& path, uint32_t mask);
Status InotifyRmWatch(int fd, int watch);
// What a non-blocking descriptor holds now; an empty result when nothing waits.
Result<size_t> ReadAvailable(int fd, void* buffer, size_t size);

Result<std::string> GetXattr(const std::string& path, const char* name);
Status SetXattr(const std::string& path, const char* name, const std::string& value);
Status RemoveXattr(const std::string& path, const char* name);
// The same on an open file.
Result<std::string> FGetXattr(int fd, const char* name);
Status FSetXattr(int fd, const char* name, const std::string& value);
Status FRemoveXattr(int fd, const char* name);
// The names of the open file's extended attributes.
Result<std::vector<std::string>> FListXattr(int fd);

Result<std::string> GetCwd();
Result<std::string> ReadLink(const std::string& path);
// The absolute path of `path` with every link, "." and ".." resolved.
Result<std::string> RealPath(const std::string& path);
// Where the open file `fd` is, by the path the kernel keeps for it: links resolved.
Result<std::string> PathOfOpenFile(int fd);
// The login name and home folder of the effective user.
struct UserEntry {
    std::string name;
    std::string home;
};
Result<UserEntry> EffectiveUser();

} // namespace plat::fs::sys
