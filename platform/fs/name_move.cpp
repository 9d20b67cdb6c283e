// Moving a file by giving it a new name, where source and target share a file system: the
// bytes stay where they are, and only the names change.
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace plat::fs {
namespace {

// The name a file is linked under beside its target before it is renamed over it. It is the
// same on every try, so a name left behind by a run killed between the two steps is taken
// over, and so removed, by the next run that moves a file to that target.
std::string StagingName(const std::string& targetHost) {
    const size_t slash = targetHost.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return targetHost.substr(0, base) + ".~" + targetHost.substr(base) + ".moving";
}

// A file's only names are its own and, left by a run killed between the two steps of a move
// to `targetHost`, the staging name of that move, which the next move takes over.
bool HasNoOtherName(const struct stat& file, const std::string& targetHost) {
    if (file.st_nlink == 1)
        return true;
    auto staged = sys::Lstat(StagingName(targetHost));
    return file.st_nlink == 2 && staged.Ok() && staged.Value().st_dev == file.st_dev &&
           staged.Value().st_ino == file.st_ino;
}

sys::Status LinkStaged(int fd, const std::string& staged) {
    auto linked = sys::LinkOpenFile(fd, staged);
    if (linked.Ok() || linked.Errno() != EEXIST)
        return linked;
    sys::Unlink(staged);
    return sys::LinkOpenFile(fd, staged);
}

} // namespace

bool BinaryFile::MayTakeNameOf(const BinaryFile& target) const {
    return fd_ >= 0 && target.fd_ >= 0 && regular_ && target.regular_ &&
           identity_.device == target.identity_.device && !(identity_ == target.identity_) &&
           HasNoOtherName(opened_, target.host_) && opened_.st_uid == target.opened_.st_uid &&
           opened_.st_gid == target.opened_.st_gid && CarriesOnlyDosAttributes() &&
           target.CarriesOnlyDosAttributes();
}

uint32_t BinaryFile::TakeNameOf(const BinaryFile& target) {
    if (fd_ < 0 || target.fd_ < 0)
        return ERROR_INVALID_HANDLE;
    const std::string staged = StagingName(target.host_);
    if (auto linked = LinkStaged(fd_, staged); !linked.Ok())
        return WinErrorFromErrno(linked.Errno());
    if (auto renamed = sys::Rename(staged, target.host_); !renamed.Ok()) {
        sys::Unlink(staged);
        return WinErrorFromErrno(renamed.Errno());
    }
    return ERROR_SUCCESS;
}

bool BinaryFile::MayTakeNewName(const NewFileShape& shape) const {
    return fd_ >= 0 && regular_ && shape.plain && identity_.device == shape.device &&
           opened_.st_nlink == 1 && opened_.st_uid == shape.owner &&
           opened_.st_gid == shape.group && CarriesOnlyDosAttributes();
}

uint32_t BinaryFile::TakeNewName(const std::string& host) {
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    auto linked = sys::LinkOpenFile(fd_, host);
    return linked.Ok() ? ERROR_SUCCESS : WinErrorFromErrno(linked.Errno());
}

} // namespace plat::fs
