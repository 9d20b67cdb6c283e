#include "platform/fs/own_file.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::fs {

OwnFile OpenOwnFileToAppend(const std::string& path) {
    auto opened = sys::Open(
        path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
        S_IRUSR | S_IWUSR);
    if (!opened.Ok())
        // A link (ELOOP), or a FIFO or device that no one reads (ENXIO), is no file to append to.
        return {-1, opened.Errno() == ELOOP || opened.Errno() == ENXIO
                        ? ERROR_ACCESS_DENIED
                        : opened.WinError(IoStep::Open)};
    auto info = sys::Fstat(opened.Value());
    if (!info.Ok() || !S_ISREG(info.Value().st_mode) || info.Value().st_uid != ::geteuid()) {
        sys::Close(opened.Value());
        return {-1, ERROR_ACCESS_DENIED};
    }
    return {opened.Value(), ERROR_SUCCESS};
}

} // namespace plat::fs
