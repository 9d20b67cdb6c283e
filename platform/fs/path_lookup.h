#pragma once

#include "platform/fs/drives.h"

#include <string>
#include <string_view>
#include <vector>

// Turning Windows paths into host paths with as few looks at the disk as each use allows.
// Every way gives the host path ResolveWinPath gives wherever the file is there to be found.
namespace plat::fs {

// `components` below the host folder `root`, joined into one host path.
std::string JoinHost(const std::string& root, const std::vector<std::string>& components);

// The components as they are named on disk, from the drive's folder down (see MatchInFolder).
std::vector<std::string> MatchOnDisk(const std::string& root,
                                     const std::vector<std::string>& components);

// The host path with every component as written, found without a look at the disk. Where a
// file is there under exactly that path, it is the file ResolveWinPath finds, since an exact
// name is always taken first; so an open that succeeds on it has resolved its path, and only
// one that finds nothing there needs ResolveWinPath to look for names of another case.
Resolution LiteralHostPath(std::string_view winPath);

// The host path for a file about to be created, and whether no name of any case was there.
// The folder is taken as written when it is there so, else matched on disk; the last name
// is then looked up by the folder's index where it has one (see LookUpInFolder), so a new
// name costs no look at a name that is not there.
struct CreationPath {
    uint32_t error = 0;
    std::string host;
    bool absent = false; // the name was nowhere in its folder, in any case
};
CreationPath ResolveForCreation(std::string_view winPath);

} // namespace plat::fs
