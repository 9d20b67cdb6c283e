/*
 * Carries out Windows-style folder and file operations on the host file system. A Windows path is
 * first resolved to a host path; most operations then take the file's mode from Find and decide by
 * it. Errors go through Fail, which stores the Windows code for the thread and gives the false to
 * return.
 */
#include "platform/fs/files.h"

#include "platform/fs/attribute_change.h"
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
    // Stat follows links, so the mode is that of a link's target, and a link that leads nowhere
    // counts as not found.
    auto info = sys::Stat(*host);
    if (!info.Ok()) {
        Fail(ErrorForPath(info.Errno(), *host));
        return std::nullopt;
    }
    return Existing{std::move(*host), info.Value().st_mode};
}

} // namespace

bool CreateDirectory(std::string_view winPath, std::string& host) {
    auto found = HostOf(winPath);
    if (!found)
        return false;
    // The process's umask takes its bits away from this mode.
    auto made = sys::Mkdir(*found, 0777);
    if (!made.Ok())
        return Fail(ErrorForPath(made.Errno(), *found));
    // Set only on success; a failed call leaves the caller's string as it was.
    host = std::move(*found);
    return true;
}

bool CreateDirectory(std::string_view winPath) {
    std::string host;
    return CreateDirectory(winPath, host);
}

// Tries each prefix in turn: for C:\a\b first C:\a, then C:\a\b. A path without components makes
// nothing and succeeds. After a failure the folders already made stay on disk, and `made` lists
// them.
bool ForceDirectories(std::string_view winPath, std::vector<std::string>& made) {
    ParsedWinPath parsed = ParseWinPath(winPath);
    std::string path = parsed.drive ? std::string{parsed.drive, ':'} : std::string();
    if (parsed.rooted)
        path += "\\";
    for (const auto& component : parsed.components) {
        path += component;
        // This test sets the last error for a missing folder, so the code may be nonzero even when
        // the whole call succeeds.
        if (!DirectoryExists(path)) {
            std::string host;
            if (!CreateDirectory(path, host))
                return false;
            made.push_back(std::move(host));
        }
        path += "\\";
    }
    return true;
}

bool ForceDirectories(std::string_view winPath) {
    std::vector<std::string> made;
    return ForceDirectories(winPath, made);
}

bool DirectoryExists(std::string_view winPath) {
    auto found = Find(winPath);
    return found && S_ISDIR(found->mode);
}

// Whatever is not a folder counts as a file here, a device or a FIFO included.
bool FileExists(std::string_view winPath) {
    auto found = Find(winPath);
    return found && !S_ISDIR(found->mode);
}

// One write bit, whoever it is for, is enough: 0464 has 0020 and may be deleted, while 0444 has
// none and fails with 5.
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
    // Lstat describes the name itself; Stat would follow a link and never report one.
    auto info = sys::Lstat(*host);
    if (!info.Ok())
        return Fail(ErrorForPath(info.Errno(), *host));
    const mode_t mode = info.Value().st_mode;
    // The link count is tested for regular files only, because a folder's count commonly exceeds 1
    // through its subfolders.
    return S_ISLNK(mode) || (S_ISREG(mode) && info.Value().st_nlink > 1);
}

uint32_t GetFileAttributes(std::string_view winPath) {
    auto found = Find(winPath);
    if (!found)
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(found->mode, ReadDosAttributes(found->host));
}

bool SetFileAttributes(std::string_view winPath, uint32_t attributes) {
    auto found = Find(winPath);
    if (!found)
        return false;
    const std::string& host = found->host;
    // ChangeAttributes reaches the file through these two callbacks, one for the mode and one for
    // the stored attribute bits. They hold `host` by reference, so `found` must outlive them.
    const AttributeWriter byName{
        [&host](mode_t mode) {
            auto changed = sys::Chmod(host, mode);
            return changed.Ok() ? ERROR_SUCCESS : ErrorForPath(changed.Errno(), host);
        },
        [&host](uint32_t bits) { return WriteDosAttributes(host, bits); },
    };
    mode_t mode = found->mode;
    const uint32_t failed = ChangeAttributes(mode, attributes, byName);
    return failed == ERROR_SUCCESS || Fail(failed);
}

} // namespace plat::fs
