#pragma once

// How a file is opened: for what, whether it is made, and what it may be.
namespace plat::fs {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileCreation {
    OpenExisting,   // the file must exist
    CreateAlways,   // create it, or empty an existing one; a link is replaced, never followed
    AppendExisting, // the file must exist; every write goes to its end
};

// What an open accepts. A FIFO or a device under a file's name would block its open or its
// reads, which a file the user names in place of a document must never do.
enum class FileKind {
    Any,
    Regular, // anything else fails to open with 5, access denied, and never blocks
};

} // namespace plat::fs
