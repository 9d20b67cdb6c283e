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
bool SharesItsFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink > 1;
}

// A name that must be replaced rather than opened: a symbolic link, or a file with other
// names. (A file another user shares with us may not even be writable by us.)
bool MustBeReplaced(const std::string& host) {
    auto info = sys::Lstat(host);
    return info.Ok() && (S_ISLNK(info.Value().st_mode) || SharesItsFile(info.Value()));
}

} // namespace

sys::Result<OpenedFile> OpenNoFollowCreate(const std::string& host, int accessFlags,
                                           bool knownAbsent) {
    for (int round = 0; round < kRounds; ++round) {
        int flags = accessFlags | O_CREAT | O_NOFOLLOW;
        if (round == 0 && knownAbsent) {
            flags |= O_EXCL;
        } else if (MustBeReplaced(host)) {
            if (auto removed = sys::Unlink(host); !removed.Ok() && removed.Errno() != ENOENT)
                return sys::Error{removed.Call(), removed.Errno()};
            flags |= O_EXCL;
        }
        auto opened = sys::Open(host, flags, 0666);
        if (!opened.Ok()) {
            // A link or a name slipped in since the name was looked at: look again. ELOOP
            // with no link at the end comes from a loop of folders on the way.
            const bool slippedIn =
                opened.Errno() == EEXIST || (opened.Errno() == ELOOP && MustBeReplaced(host));
            if (slippedIn)
                continue;
            return sys::Error{opened.Call(), opened.Errno()};
        }
        auto info = sys::Fstat(opened.Value());
        if (!info.Ok()) {
            sys::Close(opened.Value());
            return sys::Error{info.Call(), info.Errno()};
        }
        if (!SharesItsFile(info.Value()))
            return OpenedFile{opened.Value(), info.Value(), (flags & O_EXCL) != 0};
        // A hard link made since the name was looked at.
        sys::Close(opened.Value());
    }
    return sys::Error{"open", EEXIST};
}

} // namespace plat::fs
