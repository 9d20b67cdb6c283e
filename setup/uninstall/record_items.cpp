/*
 * Turns each kind of record entry into a FoundItem that RemoveFound can act on; nothing is removed
 * here. Shortcuts, menu entries and the uninstaller must first lie where an install writes them,
 * while files and folders go straight to the search on disk.
 */
#include "setup/uninstall/record_items.h"

#include "setup/uninstall/trusted_folders.h"

namespace setup::uninstall {
namespace {

// The outcome is set and no folder is opened, so RemoveFound returns it without touching the disk.
FoundItem KeptFor(KeptReason reason) {
    FoundItem found;
    found.outcome = ItemOutcome{ItemOutcome::End::Kept, reason, 0};
    return found;
}

} // namespace

RecordItems::RecordItems(const record::InstallRecord& record)
    : record_(record), named_(NamedFolders(record)) {}

std::string RecordItems::Trusted(const std::string& path) const {
    return TrustedFolderOf(path, named_);
}

FoundItem RecordItems::File(const record::InstalledFile& file) const {
    return FindInstalledFile(Trusted(file.path), file.path, file.size, file.hash);
}

// An item out of place is kept without being looked up, even if its size and hash would match.
FoundItem RecordItems::Written(const record::InstalledFile& item, bool inPlace) const {
    return inPlace ? File(item) : KeptFor(KeptReason::OutOfPlace);
}

FoundItem RecordItems::Shortcut(const record::InstalledFile& shortcut) const {
    return Written(shortcut, shortcutPlaces_.Hold(shortcut.path));
}

FoundItem RecordItems::MenuEntry(const record::InstalledFile& entry) const {
    return Written(entry, InMenuEntryPlace(entry.path));
}

FoundItem RecordItems::UninstallEntry() const {
    return MenuEntry(record_.uninstallEntry);
}

// Only the kind is judged here; a folder that still holds something is found as made, and is kept
// only when RemoveFound tries to remove it.
FoundItem RecordItems::Folder(const std::string& folder) const {
    return FindMade(Trusted(folder), folder, plat::fs::EntryKind::Folder, KeptReason::NotAFolder);
}

// Judged by its place for this product and by being a regular file; its size and content are not
// compared.
FoundItem RecordItems::Uninstaller() const {
    const std::string& uninstaller = record_.uninstaller;
    if (!InUninstallerPlace(record_.product, uninstaller))
        return KeptFor(KeptReason::OutOfPlace);
    return FindMade(Trusted(uninstaller), uninstaller, plat::fs::EntryKind::RegularFile,
                    KeptReason::NotAFile);
}

} // namespace setup::uninstall
