#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace setup_test {

// What lies in a folder tree, as a program that writes nothing must leave it: every name
// below the folder (links not followed), with its kind, permission, owner, size,
// modification time in nanoseconds and, for a file, a hash of its bytes (a package holds a
// copy of setup, megabytes that a map of texts would copy at each step). A file made and
// removed again in a folder shows in the folder's modification time.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::filesystem::path& folder);

} // namespace setup_test
