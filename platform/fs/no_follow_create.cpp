#include "platform/fs/no_follow_create.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace plat::fs {
namespace {

// Each round either opens a plain file or removes one link; a name that someone keeps
// turning back into a link wins only after this many rounds, and is then refused.
constexpr int kRounds = 8;

// A regular file that other names share: writing it would change them too.
bool HasOtherNames(int fd) {
    auto info = sys::Fstat(fd);
    return info.Ok() && S_ISREG(info.Value().st_mode) && info.Value().st_nlink > 1;
}

bool IsSymbolicLink(const std::string& host) {
    auto info = sys::Lstat(host);
    return info.Ok() && S_ISLNK(info.Value().st_mode);
}

} // namespace

sys::Result<int> OpenNoFollowCreate(const std::string& host, int accessFlags) {
    int flags = accessFlags | O_CREAT | O_NOFOLLOW;
    for (int round = 0; round < kRounds; ++round) {
        auto opened = sys::Open(host, flags, 0666);
        if (opened.Ok() && !HasOtherNames(opened.Value()))
            return opened;
        if (opened.Ok()) {
            sys::Close(opened.Value());
        } else if (opened.Errno() == EEXIST) {
            // A name appeared between the removal and the exclusive create: look again.
            flags &= ~O_EXCL;
            continue;
        } else if (opened.Errno() != ELOOP || !IsSymbolicLink(host)) {
            // ELOOP without a link at the end comes from a loop of folders on the way.
            return opened;
        }
        if (auto removed = sys::Unlink(host); !removed.Ok() && removed.Errno() != ENOENT)
            return sys::Error{removed.Call(), removed.Errno()};
        flags |= O_EXCL;
    }
    return sys::Error{"open", EEXIST};
}

} // namespace plat::fs
