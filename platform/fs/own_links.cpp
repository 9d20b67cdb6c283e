#include "platform/fs/own_links.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace plat::fs {
namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

} // namespace

sys::Result<std::string> FollowOwnLinks(const std::string& host) {
    std::filesystem::path name = host;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        auto info = sys::Lstat(name.string());
        // Nothing there, or nothing that can be looked at: the opening of the file itself
        // finds out which, and says so.
        if (!info.Ok() || !S_ISLNK(info.Value().st_mode))
            return name.string();
        auto target = sys::ReadLink(name.string());
        if (!target.Ok())
            return sys::Error{target.Call(), target.Errno()};
        name = name.parent_path() / target.Value();
    }
    return sys::Error{"readlink", ELOOP};
}

} // namespace plat::fs
