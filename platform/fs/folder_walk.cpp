/*
 * Walks from a trusted folder down to one below it, opening each name through the descriptor of
 * the folder before it. OpenFolderBelow checks both paths as text, opens the trusted folder, then
 * takes one step for each remaining name. When a step is refused, LookAt examines that name so
 * that the result can tell a link, a missing name and a plain file apart. The open descriptor
 * travels in the returned FolderWalk and closes with it.
 */
#include "platform/fs/folder_walk.h"

#include "platform/fs/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>

namespace plat::fs {
namespace {

EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

// Why `name` in `folder` could not be opened as a folder, told by what the name is.
FolderWalk RefusedStep(int folder, const std::string& name, uint32_t error) {
    // The errno alone cannot tell these cases apart: with O_DIRECTORY and O_NOFOLLOW together,
    // Linux can answer ENOTDIR for a link as well as for a file.
    const Entry entry = LookAt(folder, name);
    switch (entry.kind) {
    case EntryKind::Missing:
        return {entry.error ? WalkEnd::Failed : WalkEnd::Missing, entry.error, {}};
    case EntryKind::Link:
        return {WalkEnd::ThroughLink, 0, {}};
    case EntryKind::RegularFile:
    case EntryKind::Other:
        return {WalkEnd::NotAFolder, 0, {}};
    case EntryKind::Folder:
        break;
    }
    // The name is a folder after all, so the reason is the open's own error, such as a lack of
    // permission.
    return {WalkEnd::Failed, error, {}};
}

FolderWalk OpenTrusted(const std::string& trusted) {
    auto opened = sys::Open(trusted, O_RDONLY | O_DIRECTORY);
    if (opened.Ok())
        return {WalkEnd::Opened, 0, OpenFolder(opened.Value())};
    if (opened.Errno() == ENOENT)
        return {WalkEnd::Missing, 0, {}};
    if (opened.Errno() == ENOTDIR)
        return {WalkEnd::NotAFolder, 0, {}};
    return {WalkEnd::Failed, opened.WinError(IoStep::Open), {}};
}

bool Below(const std::string& trusted, const std::string& folder) {
    if (trusted == "/")
        return true;
    // The slash test keeps siblings out: "/a/bc" starts with "/a/b", but has 'c' where the slash
    // must be.
    return folder.starts_with(trusted) && folder.size() > trusted.size() &&
           folder[trusted.size()] == '/';
}

} // namespace

OpenFolder::~OpenFolder() {
    if (fd_ >= 0)
        sys::Close(fd_);
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            sys::Close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderWalk OpenFolderBelow(const std::string& trusted, const std::string& folder) {
    if (!IsPlainAbsolutePath(trusted) || !IsPlainAbsolutePath(folder) ||
        (folder != trusted && !Below(trusted, folder)))
        return {WalkEnd::Failed, ERROR_INVALID_PARAMETER, {}};
    FolderWalk walk = OpenTrusted(trusted);
    // The first name after `trusted`: for "/a" and "/a/b/c" this is 3, which yields "b", then 5,
    // which yields "c". When both paths are equal it is not inside `folder`, so the loop is
    // skipped.
    size_t at = trusted == "/" ? 1 : trusted.size() + 1;
    while (walk.end == WalkEnd::Opened && at < folder.size()) {
        size_t end = folder.find('/', at);
        if (end == std::string::npos)
            end = folder.size();
        const std::string name = folder.substr(at, end - at);
        at = end + 1;
        auto next = sys::OpenAt(walk.folder.Fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (!next.Ok())
            return RefusedStep(walk.folder.Fd(), name, next.WinError(IoStep::Open));
        // The assignment closes the parent, which had to stay open until the child was opened
        // through it.
        walk.folder = OpenFolder(next.Value());
    }
    return walk;
}

Entry LookAt(int folder, const std::string& name) {
    auto info = sys::FstatAt(folder, name, AT_SYMLINK_NOFOLLOW);
    if (!info.Ok()) {
        const uint32_t error = info.Errno() == ENOENT ? 0 : info.WinError(IoStep::Open);
        return {EntryKind::Missing, error, {}};
    }
    return {KindOf(info.Value().st_mode), 0, info.Value()};
}

bool IsPlainAbsolutePath(const std::string& path) {
    if (!path.starts_with("/") || (path.size() > 1 && path.back() == '/'))
        return false;
    size_t at = 1;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view name(path.data() + at, end - at);
        // A doubled slash, as in "/a//b", gives an empty name here.
        if (name.empty() || name == "." || name == "..")
            return false;
        at = end + 1;
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string LastName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace plat::fs
