#pragma once

#include <filesystem>

// Where hostprobe keeps the host history, and where the log file chooser starts.
namespace pingtool {

// The program's own folder when this user may write in it: a program installed by setup
// or copied into a folder of the user's. Otherwise, as for a system-wide install, the
// user's configuration folder for the maker, $XDG_CONFIG_HOME/Olvane (~/.config/Olvane
// when unset), made private to the user if it does not exist yet. A folder that cannot be
// made is still the answer: the first save then reports why.
std::filesystem::path HistoryPlace(const std::filesystem::path& programFolder);

} // namespace pingtool
