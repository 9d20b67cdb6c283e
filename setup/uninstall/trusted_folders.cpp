/*
 * Works out from a record which folders its items rely on, and from that set how far down a path
 * links may be followed. TrustedFolderOf takes the set that NamedFolders builds.
 */
#include "setup/uninstall/trusted_folders.h"

#include "platform/fs/folder_walk.h"

namespace setup::uninstall {

std::set<std::string> NamedFolders(const record::InstallRecord& record) {
    std::set<std::string> named(record.folders.begin(), record.folders.end());
    auto addFolderOf = [&named](const std::string& path) {
        if (!path.empty())
            named.insert(plat::fs::ParentFolder(path));
    };
    for (const auto* items : {&record.files, &record.shortcuts, &record.menuEntries})
        for (const auto& item : *items)
            addFolderOf(item.path);
    addFolderOf(record.uninstallEntry.path);
    addFolderOf(record.uninstaller);
    return named;
}

std::string TrustedFolderOf(const std::string& path, const std::set<std::string>& named) {
    // The loop's first prefix ends before the second slash, so a named root has to be caught here.
    if (named.contains("/"))
        return "/";
    // The folders holding `path`, from the outermost in, and `path` itself last.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        // With /home/u/app named, /home/u/app/bin/x is tried as /home, /home/u, then /home/u/app,
        // which gives /home/u.
        const std::string folder = slash == std::string::npos ? path : path.substr(0, slash);
        if (named.contains(folder))
            return plat::fs::ParentFolder(folder);
        if (slash == std::string::npos)
            break;
    }
    return plat::fs::ParentFolder(path);
}

} // namespace setup::uninstall
