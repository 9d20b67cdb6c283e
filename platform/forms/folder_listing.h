#pragma once

#include <string>
#include <vector>

// What a directory list shows for a folder, worked out apart from any widget: the levels
// of the path from the drive's root down to the folder, and the folder's subfolders.
namespace plat {

// "C:\a\b" gives {"C:\", "a", "b"}; the root "C:\" gives {"C:\"}.
std::vector<std::string> PathLevels(const std::string& folder);

// The folder that level `level` of `folder` stands for: 0 is the root "C:\", the last level
// is `folder` itself.
std::string FolderOfLevel(const std::string& folder, size_t level);

// The path of the subfolder `name` of `folder`.
std::string SubfolderPath(const std::string& folder, const std::string& name);

// The names of the folders inside the Windows folder `folder`, sorted by name ignoring
// ASCII case. A folder that cannot be read has none.
std::vector<std::string> ListSubfolders(const std::string& folder);

} // namespace plat
