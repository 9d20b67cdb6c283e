#include "platform/fs/data_home.h"

#include "platform/fs/sys.h"

#include <cstdlib>

namespace plat::fs {

std::string UserDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share";
    auto user = sys::EffectiveUser();
    return (user.Ok() ? user.Value().home : std::string("/tmp")) + "/.local/share";
}

} // namespace plat::fs
