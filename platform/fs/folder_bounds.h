#pragma once

#include <string>
#include <string_view>

namespace plat::fs {

class BinaryFile;

// The bounds of one folder, for names that come from outside (a list file, say) and must
// not lead out of it. A name is checked twice: as written, before anything is opened, so
// that ".." never reaches a file beyond the folder; and once opened, by where the file
// really is, so that no link (a folder on the way or the name itself) leads out either.
// Links that stay inside the folder are followed as usual.
class FolderBounds {
public:
    // `winFolder` is a Windows path of a folder that exists.
    explicit FolderBounds(const std::string& winFolder);

    // Whether the Windows path, with "." and ".." applied, names something below the
    // folder. Letter case is ignored here, since the name is matched on disk later; the
    // open file's place is compared exactly.
    bool Holds(std::string_view winPath) const;
    // Whether the open file lies below the folder's real place.
    bool Holds(const BinaryFile& file) const;

private:
    std::string literalFolder_; // the folder's host path as written, in upper case, with "/"
    std::string realFolder_;    // its real host path with "/", or empty when it has none
};

} // namespace plat::fs
