/*
 * Turns the errno of a failed call into a Windows code, looking at the parent folder after ENOENT
 * to choose between a missing file and a missing path.
 */
#include "platform/fs/path_errors.h"

#include "platform/fs/sys.h"

#include <cerrno>
#include <sys/stat.h>

namespace plat::fs {

uint32_t ErrorForPath(int errnum, const std::string& host, IoStep step) {
    if (errnum != ENOENT)
        return WinErrorFromErrno(errnum, step);
    size_t slash = host.rfind('/');
    // For "/a/b" the folder is "/a"; for "/a" the cut would leave nothing, so "/" is used.
    std::string folder = slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
    auto info = sys::Stat(folder);
    return info.Ok() && S_ISDIR(info.Value().st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace plat::fs
