/*
 * Splits Windows paths into levels for a folder list, rebuilds a path from a chosen level, and
 * reads subfolder names from disk. An index into the result of PathLevels can be passed straight
 * to FolderOfLevel, since both parse the path the same way and count the root as 0.
 */
#include "platform/forms/folder_listing.h"

#include "platform/base/text.h"
#include "platform/fs/drives.h"
#include "platform/fs/win_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace plat {

std::vector<std::string> PathLevels(const std::string& folder) {
    fs::ParsedWinPath parsed = fs::ParseWinPath(folder);
    std::vector<std::string> levels{fs::FormatWinPath(parsed.drive, {})};
    levels.insert(levels.end(), parsed.components.begin(), parsed.components.end());
    return levels;
}

std::string FolderOfLevel(const std::string& folder, size_t level) {
    fs::ParsedWinPath parsed = fs::ParseWinPath(folder);
    // For "C:\a\b", level 1 keeps one component and gives "C:\a". Without the min, a level past
    // the end would append empty components.
    parsed.components.resize(std::min(level, parsed.components.size()));
    return fs::FormatWinPath(parsed.drive, parsed.components);
}

std::string SubfolderPath(const std::string& folder, const std::string& name) {
    return fs::WithTrailingBackslash(folder) + name;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    fs::Resolution resolved = fs::ResolveWinPath(folder);
    std::vector<std::string> names;
    if (resolved.error != 0)
        return names;
    std::error_code error;
    std::filesystem::directory_iterator entries(resolved.host, error);
    // A read error ends the loop, and the names gathered up to then are still returned.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        // A link to a folder is entered like the folder itself, so it is listed as one.
        std::error_code typeError;
        // An entry whose type cannot be read counts as no folder, and the listing goes on.
        if (entries->is_directory(typeError))
            names.push_back(entries->path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& left, const std::string& right) {
        // Names that differ only in case keep a fixed order too.
        return std::pair(UpperCase(left), left) < std::pair(UpperCase(right), right);
    });
    return names;
}

} // namespace plat
