#pragma once

#include <cstdint>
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
// (see TrustedFolderOf): no link below that folder is followed, and a name is removed only
// through its open folder, so nothing outside the folders the record names is touched.

// A file, removed only when it is a regular file still holding `size` bytes whose content
// hash is `hash`, or, where `hash` is an identity (a file moved by name), that is still that
// file unchanged. So are the shortcuts and menu entries the install wrote.
ItemOutcome RemoveInstalledFile(const std::string& trusted, const std::string& path, uint64_t size,
                                const std::string& hash);
// The uninstaller, which only setup writes, in a folder of the user's own: removed when it
// is a regular file.
ItemOutcome RemoveWrittenFile(const std::string& trusted, const std::string& path);
// A folder, removed when it is empty.
ItemOutcome RemoveEmptyFolder(const std::string& trusted, const std::string& path);

} // namespace setup::uninstall
