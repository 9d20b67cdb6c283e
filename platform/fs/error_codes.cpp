/*
 * Turns errno values into Windows error codes and keeps a last-error value for each thread. The
 * two parts are independent: the translation only returns its code, so a caller that wants
 * GetLastError to give it must pass it to SetLastError. An errno with no case of its own becomes
 * ERROR_GEN_FAILURE.
 */
#include "platform/fs/error_codes.h"

#include <cerrno>

namespace plat::fs {
namespace {
// Starts at 0 in each thread, and one thread's failure never shows in another.
thread_local uint32_t lastError = ERROR_SUCCESS;
}

uint32_t WinErrorFromErrno(int errnum, IoStep step) {
    switch (errnum) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        // A handle that is open but not for this direction.
        return step == IoStep::Read || step == IoStep::Write ? ERROR_ACCESS_DENIED
                                                             : ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOMEDIUM:
        return ERROR_NOT_READY;
    // On Linux this is the same number as EAGAIN, so a separate case for EAGAIN would not compile.
    case EWOULDBLOCK:
    // A program that is running cannot be written, as a file another program holds open
    // is not shared on Windows.
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EILSEQ:
        return ERROR_NO_UNICODE_TRANSLATION;
    // The step picks the code: 30 for a read, 29 for a write, 31 for an open or anything else.
    case EIO:
        if (step == IoStep::Read)
            return ERROR_READ_FAULT;
        if (step == IoStep::Write)
            return ERROR_WRITE_FAULT;
        return ERROR_GEN_FAILURE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

uint32_t GetLastError() {
    return lastError;
}

void SetLastError(uint32_t code) {
    lastError = code;
}

} // namespace plat::fs
