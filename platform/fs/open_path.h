#pragma once

#include "platform/fs/file_modes.h"
#include "platform/fs/file_path.h"
#include "platform/fs/no_follow_create.h"

#include <cstdint>
#include <string>

namespace plat::fs {

// The outcome of opening a file by its name.
struct PathOpen {
    uint32_t error = 0; // the name cannot stand for a file: 3 or 123, and nothing was tried
    std::string host;   // the host path opened, or the one tried last
    int errnum = 0;     // the failure of the open, or of the fstat after it
    OpenedFile file;    // when neither failed
};

// Opens the file `path` names, with `flags` (the access and any others but the creation
// ones), resolving a Windows path with no more looks at the disk than the open needs: a
// file opened as it exists is tried under its literal path first, and matched on disk only
// when nothing is there (see LiteralHostPath); a file written whole is looked up in its
// folder's index and, when no name of any case is there, created exclusively at once (see
// ResolveForCreation and OpenNoFollowCreate).
PathOpen OpenPath(const FilePath& path, int flags, FileCreation creation);

} // namespace plat::fs
