/*
 * Turns an I/O error code into its message once, when EInOutError is constructed, and keeps the
 * number beside it for callers that need to tell failures apart.
 */
#include "platform/base/exception.h"

namespace plat {

std::string InOutErrorText(int errorCode) {
    switch (errorCode) {
    case 2:
        return "File not found";
    case 3:
        return "Path not found";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 15:
        return "Invalid drive number";
    case 32:
        return "Sharing violation";
    case 100:
        return "Read beyond end of file";
    case 101:
    case 112:
        return "Disk full";
    case 102:
        return "File not assigned";
    case 103:
        return "File not open";
    case 104:
        return "File not open for input";
    case 105:
        return "File not open for output";
    default:
        // Codes without a text of their own still show their number: 1117 gives "I/O error 1117".
        return "I/O error " + std::to_string(errorCode);
    }
}

EInOutError::EInOutError(int errorCode)
    : Exception(InOutErrorText(errorCode)), errorCode_(errorCode) {}

} // namespace plat
