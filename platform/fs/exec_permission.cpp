#include "platform/fs/exec_permission.h"

#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace plat::fs {
namespace {

constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;

// The mode of the file a Windows path names; nothing (with the last error set) when the
// path cannot be resolved or the file not read.
std::optional<mode_t> ModeOf(std::string_view winPath, std::string& host) {
    Resolution resolved = ResolveWinPath(winPath);
    if (resolved.error != ERROR_SUCCESS) {
        SetLastError(resolved.error);
        return std::nullopt;
    }
    host = resolved.host;
    auto info = sys::Stat(host);
    if (!info.Ok()) {
        SetLastError(ErrorForPath(info.Errno(), host));
        return std::nullopt;
    }
    return info.Value().st_mode;
}

} // namespace

bool CopyExecutePermission(std::string_view source, std::string_view target) {
    std::string sourceHost;
    std::string targetHost;
    auto sourceMode = ModeOf(source, sourceHost);
    auto targetMode = sourceMode ? ModeOf(target, targetHost) : std::nullopt;
    if (!targetMode)
        return false;
    const mode_t wanted = (*targetMode & ~kExecuteBits) | (*sourceMode & kExecuteBits);
    if (wanted == *targetMode)
        return true;
    if (auto changed = sys::Chmod(targetHost, wanted & 07777); !changed.Ok()) {
        SetLastError(WinErrorFromErrno(changed.Errno()));
        return false;
    }
    return true;
}

} // namespace plat::fs
