/*
 * Builds host paths from Windows paths that LocateWinPath has split into a root and components. A
 * path can be joined as written, without touching the disk, or matched on disk name by name.
 * Creation tries the folder as written first and falls back on matching only when that folder
 * cannot be looked up.
 */
#include "platform/fs/path_lookup.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/folder_index.h"

namespace plat::fs {

std::string JoinHost(const std::string& root, const std::vector<std::string>& components) {
    // A root of "/" is dropped so that "a" gives "/a" and not "//a"; with no components the "/" is
    // put back at the end.
    std::string host = root == "/" ? "" : root;
    for (const auto& component : components)
        host += "/" + component;
    return host.empty() ? "/" : host;
}

std::vector<std::string> MatchOnDisk(const std::string& root,
                                     const std::vector<std::string>& components) {
    std::vector<std::string> matched;
    std::string folder = root;
    for (const auto& component : components) {
        matched.push_back(MatchInFolder(folder, component));
        // The next name is looked for in the folder as matched so far, so a difference of case
        // higher up does not hide what lies below.
        folder += (folder == "/" ? "" : "/") + matched.back();
    }
    return matched;
}

Resolution LiteralHostPath(std::string_view winPath) {
    HostLocation located = LocateWinPath(winPath);
    if (located.error != ERROR_SUCCESS)
        return {located.error, {}};
    return {ERROR_SUCCESS, JoinHost(located.root, located.components)};
}

CreationPath ResolveForCreation(std::string_view winPath) {
    HostLocation located = LocateWinPath(winPath);
    if (located.error != ERROR_SUCCESS)
        return {located.error, {}, false};
    // The path is the root itself: there is no last name to look up, and it is not reported as
    // absent.
    if (located.components.empty())
        return {ERROR_SUCCESS, located.root, false};
    std::vector<std::string> folder = located.components;
    const std::string name = folder.back();
    folder.pop_back();
    auto found = LookUpInFolder(JoinHost(located.root, folder), name);
    if (!found) {
        std::vector<std::string> matched = MatchOnDisk(located.root, folder);
        // If matching changed nothing, a second lookup would only ask about the same folder again.
        if (matched != folder) {
            folder = std::move(matched);
            found = LookUpInFolder(JoinHost(located.root, folder), name);
        }
    }
    // A folder that is not there at all is reported by the open that needs it.
    folder.push_back(found ? found->name : name);
    // `absent` needs a lookup that succeeded; a folder that could not be looked up proves nothing
    // about the name.
    return {ERROR_SUCCESS, JoinHost(located.root, folder), found && found->absent};
}

} // namespace plat::fs
