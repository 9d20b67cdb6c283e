#include "platform/fs/files.h"

#include "platform/fs/dos_attributes.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"
#include "platform/fs/win_path.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace plat::fs {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool Fail(uint32_t code) {
    SetLastError(code);
    return false;
}

// The host path of `winPath`, or nothing with the last error set.
std::optional<std::string> HostOf(std::string_view winPath) {
    if (winPath.empty()) {
        Fail(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    Resolution resolved = ResolveWinPath(winPath);
    if (resolved.error != ERROR_SUCCESS) {
        Fail(resolved.error);
        return std::nullopt;
    }
    return resolved.host;
}

// An existing file or folder: its host path and mode, resolved once.
struct Existing {
    std::string host;
    mode_t mode;
};

std::optional<Existing> Find(std::string_view winPath) {
    auto host = HostOf(winPath);
    if (!host)
        return std::nullopt;
    auto info = sys::Stat(*host);
    if (!info.Ok()) {
        Fail(ErrorForPath(info.Errno(), *host));
        return std::nullopt;
    }
    return Existing{std::move(*host), info.Value().st_mode};
}

bool ChangeMode(const std::string& host, mode_t mode) {
    auto changed = sys::Chmod(host, mode);
    return changed.Ok() || Fail(ErrorForPath(changed.Errno(), host));
}

} // namespace

bool CreateDirectory(std::string_view winPath) {
    auto host = HostOf(winPath);
    if (!host)
        return false;
    auto made = sys::Mkdir(*host, 0777);
    if (!made.Ok())
        return Fail(ErrorForPath(made.Errno(), *host));
    return true;
}

bool ForceDirectories(std::string_view winPath) {
    ParsedWinPath parsed = ParseWinPath(winPath);
    std::string path = parsed.drive ? std::string{parsed.drive, ':'} : std::string();
    if (parsed.rooted)
        path += "\\";
    for (const auto& component : parsed.components) {
        path += component;
        if (!DirectoryExists(path) && !CreateDirectory(path))
            return false;
        path += "\\";
    }
    return true;
}

bool DirectoryExists(std::string_view winPath) {
    auto found = Find(winPath);
    return found && S_ISDIR(found->mode);
}

bool FileExists(std::string_view winPath) {
    auto found = Find(winPath);
    return found && !S_ISDIR(found->mode);
}

bool DeleteFile(std::string_view winPath) {
    auto found = Find(winPath);
    if (!found)
        return false;
    // Windows refuses to delete a read-only file, although POSIX would allow it.
    if (!(found->mode & kWriteBits) || S_ISDIR(found->mode))
        return Fail(ERROR_ACCESS_DENIED);
    auto removed = sys::Unlink(found->host);
    if (!removed.Ok())
        return Fail(ErrorForPath(removed.Errno(), found->host));
    return true;
}

bool IsLinkedName(std::string_view winPath) {
    auto host = HostOf(winPath);
    if (!host)
        return false;
    auto info = sys::Lstat(*host);
    if (!info.Ok())
        return Fail(ErrorForPath(info.Errno(), *host));
    const mode_t mode = info.Value().st_mode;
    return S_ISLNK(mode) || (S_ISREG(mode) && info.Value().st_nlink > 1);
}

uint32_t GetFileAttributes(std::string_view winPath) {
    auto found = Find(winPath);
    if (!found)
        return INVALID_FILE_ATTRIBUTES;
    uint32_t attributes = ReadDosAttributes(found->host);
    if (!(found->mode & kWriteBits))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (S_ISDIR(found->mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// The kernel lets an owner change a file's user attributes only while the file is writable
// (root is exempt), so they are written while it has its write permission: a read-only file
// is made writable first and loses the permission again last. A failure of either step is
// reported, and a failed attribute write leaves the permission as it was found.
bool SetFileAttributes(std::string_view winPath, uint32_t attributes) {
    auto found = Find(winPath);
    if (!found)
        return false;
    const std::string& host = found->host;
    const mode_t mode = found->mode & 07777;
    const mode_t writable = (mode & kWriteBits) ? mode : (mode | S_IWUSR);
    const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~kWriteBits) : writable;
    if (writable != mode && !ChangeMode(host, writable))
        return false;
    uint32_t stored = WriteDosAttributes(host, attributes);
    if (stored != ERROR_SUCCESS) {
        if (writable != mode)
            sys::Chmod(host, mode);
        return Fail(stored);
    }
    return wanted == writable || ChangeMode(host, wanted);
}

} // namespace plat::fs
