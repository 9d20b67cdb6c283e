#include "platform/fs/data_home.h"

#include "platform/fs/sys.h"

#include <cstdlib>

namespace plat::fs {

namespace {

// A folder of the user's named by `variable`, else `inHome` under the user's home. A relative
// path in the variable is ignored, as the base directory rules say.
std::string UserFolder(const char* variable, const char* inHome) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + inHome;
    auto user = sys::EffectiveUser();
    return (user.Ok() ? user.Value().home : std::string("/tmp")) + inHome;
}

} // namespace

std::string UserDataHome() {
    return UserFolder("XDG_DATA_HOME", "/.local/share");
}

std::string UserConfigHome() {
    return UserFolder("XDG_CONFIG_HOME", "/.config");
}

} // namespace plat::fs
