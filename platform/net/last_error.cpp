/*
 * Keeps one error code per thread, zero until that thread sets one.
 */
#include "platform/net/last_error.h"

namespace plat::net {
namespace {
thread_local int lastError = 0;
}

int GetLastError() {
    return lastError;
}

void SetLastError(int code) {
    lastError = code;
}

} // namespace plat::net
