/*
 * Looks for a folder whose absence the installs themselves cannot explain. For the parent folder
 * of each listed item it climbs through the missing levels, compares them with the folders the
 * installs made, and stops at the first answer that is not empty.
 */
#include "setup/uninstall/missing_folders.h"

#include "platform/fs/folder_walk.h"
#include "platform/fs/sys.h"

#include <set>
#include <unordered_map>

namespace setup::uninstall {
namespace {

namespace fs = plat::fs;

// Lstat does not follow a link, so a dangling link counts as present. Any error other than the two
// not-found codes also counts as present.
bool Missing(const std::string& folder) {
    auto info = fs::sys::Lstat(folder);
    const uint32_t error = info.WinError();
    return error == fs::ERROR_FILE_NOT_FOUND || error == fs::ERROR_PATH_NOT_FOUND;
}

// The folders made by the installs, and the answer found for each folder looked at.
class MissingFinder {
public:
    explicit MissingFinder(const record::InstallRecord& record)
        : made_(record.folders.begin(), record.folders.end()) {}

    // The missing folder to be told of for an item in `folder`, or an empty string.
    const std::string& For(const std::string& folder) {
        auto found = answers_.find(folder);
        if (found == answers_.end())
            found = answers_.emplace(folder, Find(folder)).first;
        // The reference stays good while later answers are added, since an unordered_map does not
        // move its elements.
        return found->second;
    }

private:
    std::string Find(const std::string& folder) const {
        bool madeOnly = true;
        std::string outermost;
        // With /mnt/disk missing and only /mnt/disk/App recorded as made, an item in App climbs
        // App, then disk; disk was not made, so /mnt/disk is the answer. Were only App missing,
        // the answer would be empty.
        for (std::string at = folder; at != "/" && Missing(at); at = fs::ParentFolder(at)) {
            madeOnly = madeOnly && made_.contains(at);
            outermost = at;
        }
        return madeOnly ? std::string() : outermost;
    }

    const std::set<std::string> made_;
    std::unordered_map<std::string, std::string> answers_;
};

} // namespace

std::optional<std::string> MissingFolder(const record::InstallRecord& record) {
    MissingFinder finder(record);
    for (const auto* items : {&record.files, &record.shortcuts, &record.menuEntries})
        for (const record::InstalledFile& item : *items)
            if (fs::IsPlainAbsolutePath(item.path))
                if (const std::string& missing = finder.For(fs::ParentFolder(item.path));
                    !missing.empty())
                    return missing;
    return std::nullopt;
}

} // namespace setup::uninstall
