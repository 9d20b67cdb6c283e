#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which host folder each drive letter stands for, as plain data.
namespace plat::fs {

// Upper-case letter to an absolute host folder without a trailing "/" (except "/" itself).
using DriveMap = std::map<char, std::string>;

// Reads "C=/srv/c;D=/mnt/data;Z=/": letter=folder pairs separated by semicolons; letters in
// either case; empty pairs are ignored. A pair without "=", with something other than one
// letter before it, with a folder that is not absolute, or naming a drive a second time
// raises plat::Exception whose message, one line, names the pair and the expected form.
DriveMap ParseDriveMap(std::string_view pairs);

// An absolute host path split into its components ("." and empty ones dropped).
std::vector<std::string> HostComponents(std::string_view hostPath);

// Where a host path lies on the drives: the drive whose folder is the longest leading part
// of the path (the lowest letter among equals) and the components below that folder.
struct DriveLocation {
    char drive;
    std::vector<std::string> components;
};
[[nodiscard]] std::optional<DriveLocation> LocateOnDrives(const DriveMap& map,
                                                          std::string_view hostPath);

// The Windows form of a host path ("/srv/c/a/b/" → "C:\a\b\"), or nothing when the path
// lies outside every mapped folder. A trailing "/" becomes a trailing backslash.
[[nodiscard]] std::optional<std::string> HostToWinPath(const DriveMap& map,
                                                       std::string_view hostPath);

} // namespace plat::fs
