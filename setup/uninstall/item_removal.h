#pragma once

#include "platform/fs/folder_walk.h"

#include <cstdint>
#include <optional>
#include <string>

namespace setup::uninstall {

// Why an item of the record was left in place although the record lists it.
enum class KeptReason {
    Changed,       // a file whose size or content is no longer what was installed
    NotEmpty,      // a folder that holds something else
    NotAFile,      // a file's name now holds a link, a folder or a special file
    NotAFolder,    // a folder's name now holds a link or a file
    ThroughLink,   // a folder on the way is now a link, which is not followed
    NotAPlainPath, // the record names it by a path that is not absolute or steps by ".."
    OutOfPlace,    // a written item named where an install writes no item of its kind
};

// What became of one item.
struct ItemOutcome {
    enum class End { Removed, Gone, Kept, Failed };
    End end = End::Gone;
    KeptReason reason = KeptReason::Changed; // when Kept
    uint32_t error = 0;                      // the Windows code, when Failed
};

// Each takes the item's host path and the folder up to which links are the system's own
// (see TrustedFolderOf): no link below that folder is followed, and a name is looked at and
// removed only through its open folder, so nothing outside the folders the record names is
// touched.

// An item as found in its place before it is removed: `outcome` is set when it is not there
// as it was installed (Gone, or Kept and why, or Failed); otherwise the item's folder is
// open and `entry` is what its name held when it was judged.
struct FoundItem {
    std::optional<ItemOutcome> outcome;
    plat::fs::OpenFolder folder;
    std::string name;
    plat::fs::Entry entry;
};

// A file found where the install put it: there as installed when it is a regular file still
// holding `size` bytes whose content hash is `hash`, or, where `hash` is an identity (a file
// moved by name), when it is still that file unchanged. So are the shortcuts and menu
// entries the install wrote.
FoundItem FindInstalledFile(const std::string& trusted, const std::string& path, uint64_t size,
                            const std::string& hash);
// The name `path` found still of the kind that was made there (a folder, or the uninstaller,
// which only setup writes in a folder of the user's own, as a regular file); anything else
// in its place is Kept for `otherKind`.
FoundItem FindMade(const std::string& trusted, const std::string& path, plat::fs::EntryKind kind,
                   KeptReason otherKind);

// Removes an item found there as installed: a folder when it is empty, a file while its name
// still holds the file that was judged. An item found otherwise is left, and what it was
// found to be is given.
ItemOutcome RemoveFound(const FoundItem& found);

} // namespace setup::uninstall
