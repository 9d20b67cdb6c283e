#pragma once

#include <string>
#include <sys/stat.h>

namespace plat::fs {

// An open folder, closed with the object.
class OpenFolder {
public:
    OpenFolder() = default;
    explicit OpenFolder(int fd) : fd_(fd) {}
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// What a name is now, as the name itself says: a symbolic link is not followed.
enum class EntryKind { Missing, RegularFile, Folder, Link, Other };

// How a walk down to a folder ended.
enum class WalkEnd {
    Opened,      // the folder is open
    Missing,     // a folder on the way, or the folder itself, is not there
    ThroughLink, // a name below the trusted folder is a symbolic link, which was not followed
    NotAFolder,  // a name on the way is something else than a folder
    Failed,      // the system refused: `error` says why
};

struct FolderWalk {
    WalkEnd end = WalkEnd::Failed;
    uint32_t error = 0; // the Windows code, when Failed
    OpenFolder folder;  // when Opened
};

// Opens `folder`, which is `trusted` or lies below it, without following any symbolic link
// below `trusted`: `trusted` is opened as the system resolves it, links and all, and each
// name after it is opened in the one before with O_NOFOLLOW. Whatever is found in the
// folder afterwards through the descriptor (with the calls below) therefore lies inside
// it, even if a name on the way is replaced by a link meanwhile. Both are absolute paths
// without "." or ".." components; `folder` not below `trusted` fails with 87, invalid
// parameter.
FolderWalk OpenFolderBelow(const std::string& trusted, const std::string& folder);

// What `name` in the open folder `folder` is now; `info` is its stat when it is there.
struct Entry {
    EntryKind kind = EntryKind::Missing;
    uint32_t error = 0; // the Windows code when the look itself failed (kind is Missing then,
                        // but it may be there)
    struct stat info {};
};
Entry LookAt(int folder, const std::string& name);

// Whether `path` is absolute and free of empty, "." and ".." components, a trailing "/"
// included: a path whose walk cannot step out of the folders it names.
bool IsPlainAbsolutePath(const std::string& path);

// The folder part of a plain absolute path ("/" for a name in the root) and its last name.
std::string ParentFolder(const std::string& path);
std::string LastName(const std::string& path);

} // namespace plat::fs
