#pragma once

#include <optional>
#include <string>
#include <vector>

namespace setup::uninstall {

// Where an install writes items of each kind, so that an uninstall removes a written item
// only there, whatever a record says. Each takes a host path.
//
// A shortcut: a ".lnk" file below the Start Menu's Programs folder, the shared one in the
// Windows folder or the user's own in its Profiles folder. The folders are found once, for
// the first shortcut asked about, not again for each of a product's many shortcuts.
class ShortcutPlaces {
public:
    bool Hold(const std::string& path) const;

private:
    mutable std::optional<std::vector<std::string>> programsFolders_;
};
// A menu entry, the uninstall entry among them: a ".desktop" file right in the user's
// folder of menu entries, $XDG_DATA_HOME/applications.
bool InMenuEntryPlace(const std::string& path);
// The uninstaller: the copy of setup in the product's own folder of records.
bool InUninstallerPlace(const std::string& product, const std::string& path);

} // namespace setup::uninstall
