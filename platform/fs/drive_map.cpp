/*
 * Turns the text of a drive map into letters and host folders, and finds the drive on which a host
 * path lies. ParseDriveMap cuts the text into pairs, and AddPair checks each one and stores its
 * folder in normal form. LocateOnDrives compares paths and folders as lists from HostComponents,
 * and HostToWinPath formats what it finds. All of this works on text alone: the disk is not asked,
 * and ".." stays an ordinary component.
 */
#include "platform/fs/drive_map.h"

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/fs/win_path.h"

namespace plat::fs {
namespace {

// "/srv//c/" becomes "/srv/c". The root has no components, so it needs the fallback to "/".
std::string NormalisedFolder(std::string_view folder) {
    std::string normalised;
    for (const auto& component : HostComponents(folder))
        normalised += "/" + component;
    return normalised.empty() ? "/" : normalised;
}

Exception BadPair(std::string_view pair, const std::string& why) {
    return Exception("OLVANE_DRIVES: bad pair \"" + std::string(pair) + "\" (" + why +
                     "); expected LETTER=/absolute/folder pairs separated by \";\", such as "
                     "C=/srv/c;Z=/");
}

void AddPair(DriveMap& map, std::string_view pair) {
    // Position 1 rules out a missing "=", an empty name and a longer one at once, and it is tested
    // first so that pair[0] exists.
    if (pair.find('=') != 1 || !IsAsciiLetter(pair[0]))
        throw BadPair(pair, "not one drive letter and \"=\"");
    std::string_view folder = pair.substr(2);
    if (folder.empty() || folder.front() != '/')
        throw BadPair(pair, "the folder is not absolute");
    const char letter = UpperCase(pair.substr(0, 1))[0];
    // emplace leaves an existing entry alone, so "c=/a;C=/b" is caught here.
    if (!map.emplace(letter, NormalisedFolder(folder)).second)
        throw BadPair(pair, std::string("drive ") + letter + " is mapped twice");
}

// Whole components are compared, so the folder /srv/c does not claim /srv/cd.
bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (path[i] != prefix[i])
            return false;
    return true;
}

} // namespace

DriveMap ParseDriveMap(std::string_view pairs) {
    DriveMap map;
    while (!pairs.empty()) {
        size_t end = pairs.find(';');
        std::string_view pair = pairs.substr(0, end);
        if (!Trim(pair).empty())
            AddPair(map, pair);
        // Without the test for npos, end + 1 would wrap to 0 and the loop would never end.
        pairs.remove_prefix(end == std::string_view::npos ? pairs.size() : end + 1);
    }
    return map;
}

std::vector<std::string> HostComponents(std::string_view hostPath) {
    std::vector<std::string> components;
    std::string component;
    // The added "/" closes the last component, which is then stored like the others.
    for (char c : std::string(hostPath) + "/") {
        if (c != '/') {
            component += c;
            continue;
        }
        if (!component.empty() && component != ".")
            components.push_back(component);
        component.clear();
    }
    return components;
}

std::optional<DriveLocation> LocateOnDrives(const DriveMap& map, std::string_view hostPath) {
    if (hostPath.empty() || hostPath.front() != '/')
        return std::nullopt;
    auto path = HostComponents(hostPath);
    std::optional<DriveLocation> best;
    size_t bestDepth = 0;
    for (const auto& [letter, folder] : map) {
        auto prefix = HostComponents(folder);
        // Only a deeper folder replaces the best one, and letters come in rising order, so the
        // lowest wins a tie. Testing `best` first lets "/" match at depth 0.
        if (!StartsWith(path, prefix) || (best && prefix.size() <= bestDepth))
            continue;
        best = DriveLocation{letter, {path.begin() + static_cast<long>(prefix.size()), path.end()}};
        bestDepth = prefix.size();
    }
    return best;
}

std::optional<std::string> HostToWinPath(const DriveMap& map, std::string_view hostPath) {
    auto location = LocateOnDrives(map, hostPath);
    if (!location)
        return std::nullopt;
    std::string path = FormatWinPath(location->drive, location->components);
    if (hostPath.back() == '/')
        return WithTrailingBackslash(path);
    return path;
}

} // namespace plat::fs
