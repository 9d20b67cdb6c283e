#pragma once

#include "setup/record/install_record.h"
#include "setup/uninstall/item_removal.h"
#include "setup/uninstall/written_places.h"

#include <set>
#include <string>

namespace setup::uninstall {

// The items of one record as they are found in their places, each judged the way the
// uninstall judges it before it removes it: so whatever tells of them, the uninstall or a
// check of the install, tells alike. No link is followed out of the folders the record
// names (see TrustedFolderOf).
class RecordItems {
public:
    explicit RecordItems(const record::InstallRecord& record);

    // An installed file: still of its size and content (see FindInstalledFile).
    FoundItem File(const record::InstalledFile& file) const;
    // A shortcut, a menu entry, the uninstall entry: the same, and only where an install
    // writes an item of its kind (see written_places.h); elsewhere it is Kept as OutOfPlace.
    FoundItem Shortcut(const record::InstalledFile& shortcut) const;
    FoundItem MenuEntry(const record::InstalledFile& entry) const;
    FoundItem UninstallEntry() const;
    // A folder the installs made: still a folder.
    FoundItem Folder(const std::string& folder) const;
    // The copy of setup that uninstalls: a regular file, in the product's folder of records.
    FoundItem Uninstaller() const;

    // The folder up to which links are followed on the way to `path`.
    std::string Trusted(const std::string& path) const;

private:
    FoundItem Written(const record::InstalledFile& item, bool inPlace) const;

    const record::InstallRecord& record_;
    const std::set<std::string> named_;
    const ShortcutPlaces shortcutPlaces_;
};

} // namespace setup::uninstall
