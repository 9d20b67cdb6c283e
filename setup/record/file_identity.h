#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace setup::record {

// A file that was moved by giving it a new name is recorded by its identity instead of a
// content hash: none of its bytes passed through the install, and reading them back would
// cost as much as copying them. It stands in the record's HASH field, in one of two forms:
//
//   identity:DEV:INO:MTIME:CTIME   taken once the file's source name was gone
//   placed:DEV:INO:MTIME           taken as it got its new name, its source name still there
//
// DEV and INO are the file system's device and inode numbers, MTIME and CTIME the
// modification and change times in nanoseconds since the epoch, all in decimal. A file
// whose bytes are changed gets a new modification time and change time; a change time
// cannot be set back by anyone, so a file with the same identity holds what was installed.
// The second form stands only between the new name and the removal of the source name,
// which changes the file's change time; it is checked by what that removal leaves alone.

// The identity of the file `info` describes; `sourceGone` tells the first form.
std::string IdentityOf(const struct stat& info, bool sourceGone);

// Whether `field` is an identity of either form, well made.
bool IsIdentity(std::string_view field);

// Whether the file `info` describes is the one the identity `field` was taken of, unchanged.
bool SameIdentity(std::string_view field, const struct stat& info);

} // namespace setup::record
