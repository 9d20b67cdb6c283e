/*
 * Chooses between per-user and machine-wide folders through one optional prefix shared by the
 * whole process. UseAllUsersFolders() sets it, after NotRootsAlone() has walked any folder the
 * environment names, and UseUserFolders() clears it. The Home functions look at it when called, so
 * the choice must come before paths are asked for: strings already handed out do not change.
 */
#include "platform/fs/system_folders.h"

#include "platform/fs/data_home.h"
#include "platform/fs/drive_map.h"
#include "platform/fs/sys.h"

#include <cstdlib>
#include <sys/stat.h>

namespace plat::fs {
namespace {

// The folder that stands for "/" in the folders of every user; nothing while the user's
// folders are in force.
std::optional<std::string>& SystemRoot() {
    static std::optional<std::string> root;
    return root;
}

// Whether `info`, a folder on the way to the system root (`last` for the root itself), lets no
// one but root change what it holds.
std::optional<std::string> RootsAlone(const std::string& path, const struct stat& info, bool last) {
    if (!S_ISDIR(info.st_mode))
        return path + " is a link or not a folder";
    if (info.st_uid != 0)
        return path + " does not belong to root";
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // The sticky bit excuses only a folder on the way. With mode 1777, /tmp passes as a step
    // towards /tmp/r but is refused as the root itself, where others could still add names.
    if (othersWrite && (last || (info.st_mode & S_ISVTX) == 0))
        return path + " may be written by others than root";
    return std::nullopt;
}

} // namespace

std::optional<std::string> NotRootsAlone(const std::string& folder) {
    if (folder.empty() || folder[0] != '/')
        return folder + " is not an absolute path";
    const auto components = HostComponents(folder);
    std::string path;
    // Pass 0 checks "/" and pass i the path up to component i, so "/srv/t" checks "/", "/srv" and
    // "/srv/t". The last pass is the folder itself and gets the stricter rule.
    for (size_t i = 0; i <= components.size(); ++i) {
        if (i > 0) {
            if (components[i - 1] == "." || components[i - 1] == "..")
                return folder + " holds . or ..";
            path += "/" + components[i - 1];
        }
        const std::string shown = path.empty() ? "/" : path;
        auto info = sys::Lstat(shown);
        if (!info.Ok())
            return shown + " cannot be read";
        if (auto problem = RootsAlone(shown, info.Value(), i == components.size()))
            return problem;
    }
    return std::nullopt;
}

std::optional<std::string> UseAllUsersFolders() {
    const char* given = std::getenv("OLVANE_SYSTEM_ROOT");
    if (!given) {
        // An empty prefix is still a value, so the system's folders count as in force and lie
        // directly below "/".
        SystemRoot() = std::string();
        return std::nullopt;
    }
    if (auto problem = NotRootsAlone(given))
        return "OLVANE_SYSTEM_ROOT is not honoured: " + *problem;
    const std::string root = given;
    // The suffixes begin with a slash, so a trailing one is dropped: "/srv/t/" becomes "/srv/t",
    // and "/" becomes empty.
    SystemRoot() = root.ends_with('/') ? root.substr(0, root.size() - 1) : root;
    return std::nullopt;
}

bool AllUsersFolders() {
    return SystemRoot().has_value();
}

void UseUserFolders() {
    SystemRoot().reset();
}

std::string RecordsHome() {
    return SystemRoot() ? *SystemRoot() + "/var/lib" : UserDataHome();
}

std::string MenuEntriesHome() {
    return SystemRoot() ? *SystemRoot() + "/usr/local/share" : UserDataHome();
}

std::string DriveHome() {
    return SystemRoot() ? *SystemRoot() + "/opt" : UserDataHome();
}

} // namespace plat::fs
