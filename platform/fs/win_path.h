#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows-style path parsing as plain string work: drive, root, components. Nothing here
// touches the disk.
namespace plat::fs {

struct ParsedWinPath {
    char drive = 0;      // upper-case drive letter, 0 when the path names none
    bool rooted = false; // starts at the drive's root ("\a", "C:\a")
    std::vector<std::string> components;
    bool trailingSeparator = false;
};

// "\" and "/" both separate; empty components (doubled separators) are dropped. A drive is
// a letter followed by ":" at the very start.
ParsedWinPath ParseWinPath(std::string_view path);

// Whether Windows refuses the name of a file or folder: one holding < > : " | ? * or a
// control character. The colon of the drive part is not in any component.
bool IsRefusedName(std::string_view component);
// Whether any component of the path has a refused name.
bool HasRefusedName(const ParsedWinPath& path);

// `relative` applied to `base`: "." stays, ".." climbs one level but never above the root.
std::vector<std::string> ApplyComponents(std::vector<std::string> base,
                                         const std::vector<std::string>& relative);

// "C:\" for the root, else "C:\a\b" with no trailing backslash.
std::string FormatWinPath(char drive, const std::vector<std::string>& components);

// Everything up to and including the last backslash; empty when there is none.
std::string ExtractFolderPart(std::string_view path);

// The text with a backslash appended unless it already ends with one. An empty text
// stays empty.
std::string WithTrailingBackslash(std::string_view path);

} // namespace plat::fs
