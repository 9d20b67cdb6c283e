/*
 * Wraps system calls so that a failure comes back as a Result holding the call's name and errno.
 * Most wrappers make one call and pass its outcome to Check or Failed, which read errno before
 * anything else can change it. Only the reads, writes, kernel copies and Fsync repeat after EINTR;
 * elsewhere an interruption is returned like any other failure. Descriptors are plain numbers that
 * the caller must close. The one state kept between calls is the flag in LinkOpenFile, shared by
 * all threads.
 */
#include "platform/fs/sys.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace plat::fs::sys {
namespace {

// Must be called directly after the failing call, since any library call in between may overwrite
// errno.
Error Failed(const char* call) {
    return Error{call, errno};
}

// Fits calls that report failure by a negative return and have no other result worth keeping; a
// positive return is dropped.
Status Check(int rc, const char* call) {
    if (rc < 0)
        return Failed(call);
    return std::monostate{};
}

} // namespace

Result<int> Open(const std::string& path, int flags, mode_t mode) {
    // Setting O_CLOEXEC within the open leaves no moment in which another thread's fork and exec
    // could pass the descriptor on. `mode` counts only when the flags can create a file.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0)
        return Failed("open");
    return fd;
}

// Not repeated after EINTR: Linux has released the descriptor by then, and a second close could
// hit one that another thread was just given.
Status Close(int fd) {
    return Check(::close(fd), "close");
}

// May give fewer bytes than asked for; 0 for a nonzero `size` is the end of the file.
Result<size_t> Read(int fd, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return Failed("read");
    }
}

// Leaves the descriptor's own position alone, so reads at different offsets do not disturb one
// another.
Result<size_t> ReadAt(int fd, void* buffer, size_t size, off_t offset) {
    for (;;) {
        ssize_t n = ::pread(fd, buffer, size, offset);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return Failed("pread");
    }
}

// May write only part of the data and give that count; the caller has to write the rest.
Result<size_t> Write(int fd, const void* data, size_t size) {
    for (;;) {
        ssize_t n = ::write(fd, data, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return Failed("write");
    }
}

Result<size_t> CopyFileRange(int in, int out, size_t size) {
    for (;;) {
        // With null offsets the kernel uses and advances the positions of both files, so repeated
        // calls carry on where the last one stopped.
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size, 0);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return Failed("copy_file_range");
    }
}

Status Ftruncate(int fd, off_t length) {
    return Check(::ftruncate(fd, length), "ftruncate");
}

Result<off_t> Seek(int fd, off_t offset, int whence) {
    const off_t at = ::lseek(fd, offset, whence);
    if (at < 0)
        return Failed("lseek");
    return at;
}

Status SetFileTimes(int fd, const struct timespec (&times)[2]) {
    return Check(::futimens(fd, times), "futimens");
}

Status SyncFs(int fd) {
    return Check(::syncfs(fd), "syncfs");
}

Status StartWriteBack(int fd) {
    // Offset 0 with length 0 means the whole file to its end. This does not make the data durable,
    // as it neither waits nor writes the file's metadata; that takes Fsync.
    return Check(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE), "sync_file_range");
}

// A blocking request that a signal interrupts fails with EINTR; with LOCK_NB a lock held elsewhere
// fails with EWOULDBLOCK.
Status Flock(int fd, int operation) {
    return Check(::flock(fd, operation), "flock");
}

Status Fsync(int fd) {
    for (;;) {
        if (::fsync(fd) == 0)
            return std::monostate{};
        if (errno != EINTR)
            return Failed("fsync");
    }
}

Status Rename(const std::string& from, const std::string& to) {
    return Check(::rename(from.c_str(), to.c_str()), "rename");
}

Status RenameNoReplace(const std::string& from, const std::string& to) {
    // The kernel checks and renames in one step, so a file that appears at `to` meanwhile is not
    // replaced. A file system without support for the flag fails with EINVAL.
    return Check(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE),
                 "renameat2");
}

Status Fchown(int fd, uid_t owner, gid_t group) {
    return Check(::fchown(fd, owner, group), "fchown");
}

// The descriptor itself is linked where the kernel lets its opener do so (Linux 6.10 on, or a
// process that may read any folder); elsewhere through the path /proc keeps for it, which
// costs a walk of the process's table of descriptors on every link. A kernel that refused
// once, where the path went through, refuses again: it is not asked any more.
Status LinkOpenFile(int fd, const std::string& to) {
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0)
            return std::monostate{};
        // ENOENT may mean the refused empty path or a missing folder in `to`, and EPERM is just as
        // unclear, so both go on to the second way, whose outcome decides.
        if (errno != ENOENT && errno != EPERM)
            return Failed("linkat");
    }
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    // The entry in /proc is a symbolic link; without AT_SYMLINK_FOLLOW linkat would act on that
    // link and not on the open file.
    const Status linked =
        Check(::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW), "linkat");
    // Only a success here shows that `to` was not at fault, so a failure of both ways leaves the
    // flag unset. Relaxed order is enough: the flag guards no other data, and a thread that sees
    // the old value merely makes one more attempt.
    if (linked.Ok())
        emptyPathRefused.store(true, std::memory_order_relaxed);
    return linked;
}

Result<struct stat> Stat(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) < 0)
        return Failed("stat");
    return info;
}

Result<struct stat> Fstat(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) < 0)
        return Failed("fstat");
    return info;
}

Result<struct stat> Lstat(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) < 0)
        return Failed("lstat");
    return info;
}

Result<struct statfs> StatFs(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) < 0)
        return Failed("statfs");
    return info;
}

Status Access(const std::string& path, int mode) {
    // Checks with the real user and group ids, which differ from the effective ones in a
    // set-user-ID program.
    return Check(::access(path.c_str(), mode), "access");
}

Status EffectiveAccess(const std::string& path, int mode) {
    return Check(::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS), "faccessat");
}

Status Mkdir(const std::string& path, mode_t mode) {
    return Check(::mkdir(path.c_str(), mode), "mkdir");
}

Status Unlink(const std::string& path) {
    return Check(::unlink(path.c_str()), "unlink");
}

Status Rmdir(const std::string& path) {
    return Check(::rmdir(path.c_str()), "rmdir");
}

Result<int> OpenAt(int folder, const std::string& name, int flags) {
    int fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return Failed("openat");
    return fd;
}

Result<struct stat> FstatAt(int folder, const std::string& name, int flags) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, flags) < 0)
        return Failed("fstatat");
    return info;
}

Status UnlinkAt(int folder, const std::string& name, int flags) {
    // Removes a file when `flags` is 0 and an empty folder when it is AT_REMOVEDIR.
    return Check(::unlinkat(folder, name.c_str(), flags), "unlinkat");
}

Status Chmod(const std::string& path, mode_t mode) {
    // Follows a symbolic link and changes the file it leads to.
    return Check(::chmod(path.c_str(), mode), "chmod");
}

Status Fchmod(int fd, mode_t mode) {
    return Check(::fchmod(fd, mode), "fchmod");
}

Result<struct statvfs> StatVfs(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) < 0)
        return Failed("statvfs");
    return info;
}

Result<std::vector<std::string>> ListDirectory(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir)
        return Failed("opendir");
    std::vector<std::string> names;
    // readdir gives null both at the end and on failure, and leaves errno alone at the end;
    // clearing it first is what tells the two apart.
    errno = 0;
    while (struct dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
        // Copying and storing the name may have changed errno, so it is cleared again before the
        // next readdir.
        errno = 0;
    }
    // Names gathered before the failure are dropped, so a partial list is not taken for the whole
    // folder.
    if (errno != 0)
        return Failed("readdir");
    return names;
}

Result<int> InotifyInit() {
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return Failed("inotify_init1");
    return fd;
}

Result<int> InotifyAddWatch(int fd, const std::string& path, uint32_t mask) {
    // Watching the same file again on this instance gives the same watch number and, without
    // IN_MASK_ADD, replaces its mask.
    int watch = ::inotify_add_watch(fd, path.c_str(), mask);
    if (watch < 0)
        return Failed("inotify_add_watch");
    return watch;
}

Status InotifyRmWatch(int fd, int watch) {
    return Check(::inotify_rm_watch(fd, watch), "inotify_rm_watch");
}

Result<size_t> ReadAvailable(int fd, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        // An empty queue is no failure here, so it becomes a count of 0.
        if (errno == EAGAIN)
            return size_t{0};
        if (errno != EINTR)
            return Failed("read");
    }
}

Result<std::string> GetXattr(const std::string& path, const char* name) {
    // A value longer than 256 bytes fails with ERANGE. The string is built from the returned
    // length, so a value may hold NUL bytes.
    char value[256];
    ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    if (n < 0)
        return Failed("getxattr");
    return std::string(value, static_cast<size_t>(n));
}

Status SetXattr(const std::string& path, const char* name, const std::string& value) {
    // Flags of 0 create the attribute or replace its value.
    return Check(::setxattr(path.c_str(), name, value.data(), value.size(), 0), "setxattr");
}

Status RemoveXattr(const std::string& path, const char* name) {
    // An attribute that is not there fails with ENODATA.
    return Check(::removexattr(path.c_str(), name), "removexattr");
}

Result<std::string> FGetXattr(int fd, const char* name) {
    // The same limit of 256 bytes as in GetXattr.
    char value[256];
    ssize_t n = ::fgetxattr(fd, name, value, sizeof value);
    if (n < 0)
        return Failed("fgetxattr");
    return std::string(value, static_cast<size_t>(n));
}

Status FSetXattr(int fd, const char* name, const std::string& value) {
    return Check(::fsetxattr(fd, name, value.data(), value.size(), 0), "fsetxattr");
}

Status FRemoveXattr(int fd, const char* name) {
    return Check(::fremovexattr(fd, name), "fremovexattr");
}

Result<std::vector<std::string>> FListXattr(int fd) {
    std::string names(1024, '\0');
    ssize_t n = ::flistxattr(fd, names.data(), names.size());
    // The list did not fit in 1024 bytes: a call without a buffer asks for its size, and the list
    // is read again. If it grew in between, the second ERANGE is returned.
    if (n < 0 && errno == ERANGE) {
        n = ::flistxattr(fd, nullptr, 0);
        if (n >= 0) {
            names.resize(static_cast<size_t>(n));
            n = ::flistxattr(fd, names.data(), names.size());
        }
    }
    if (n < 0)
        return Failed("flistxattr");
    std::vector<std::string> list;
    for (size_t at = 0; at < static_cast<size_t>(n);) {
        // Each name ends in a NUL. For "user.a" and "user.b" n is 14: the first is read at 0, the
        // second at 7, and at 14 the loop ends.
        std::string name(names.c_str() + at);
        at += name.size() + 1;
        list.push_back(std::move(name));
    }
    return list;
}

Result<std::string> GetCwd() {
    // Given no buffer, getcwd allocates one of the needed size, which must go back through free.
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), ::free);
    if (!cwd)
        return Failed("getcwd");
    return std::string(cwd.get());
}

Result<std::string> ReadLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0)
        return Failed("readlink");
    // readlink adds no NUL and gives the length, so the buffer is cut to it.
    target.resize(static_cast<size_t>(n));
    return target;
}

Result<std::string> RealPath(const std::string& path) {
    // realpath allocates its result when given no buffer, and fails when a part of the path does
    // not exist.
    std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), ::free);
    if (!real)
        return Failed("realpath");
    return std::string(real.get());
}

Result<std::string> PathOfOpenFile(int fd) {
    // For a file whose name has been removed, the kernel adds " (deleted)" to the path.
    return ReadLink("/proc/self/fd/" + std::to_string(fd));
}

Result<UserEntry> EffectiveUser() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // getpwuid_r returns its error number and need not set errno, so Failed would not do here. A
    // return of 0 with nothing found means the user has no entry, reported as ENOENT.
    if (rc != 0)
        return Error{"getpwuid_r", rc};
    if (!found)
        return Error{"getpwuid_r", ENOENT};
    // The fields point into `buffer`, so they are copied into strings before it goes away.
    return UserEntry{found->pw_name, found->pw_dir};
}

} // namespace plat::fs::sys
