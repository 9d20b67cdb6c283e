/*
 * Tests whether a name or an open file lies below a folder by comparing path prefixes, which the
 * constructor prepares. A prefix that could not be determined stays empty, and the check that
 * needs it then answers false.
 */
#include "platform/fs/folder_bounds.h"

#include "platform/base/text.h"
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"

namespace plat::fs {
namespace {

// The closing slash keeps neighbours out: /data/app would be a prefix of /data/apple, but
// /data/app/ is not.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

FolderBounds::FolderBounds(const std::string& winFolder) {
    Resolution literal = LiteralHostPath(winFolder);
    if (literal.error == ERROR_SUCCESS)
        literalFolder_ = WithSlash(UpperCase(literal.host));
    Resolution matched = ResolveWinPath(winFolder);
    if (matched.error != ERROR_SUCCESS)
        return;
    auto real = sys::RealPath(matched.host);
    if (real.Ok())
        realFolder_ = WithSlash(real.Value());
}

bool FolderBounds::Holds(std::string_view winPath) const {
    Resolution literal = LiteralHostPath(winPath);
    // The empty prefix is ruled out first, because every string starts with it.
    return !literalFolder_.empty() && literal.error == ERROR_SUCCESS &&
           UpperCase(literal.host).starts_with(literalFolder_);
}

bool FolderBounds::Holds(const BinaryFile& file) const {
    return !realFolder_.empty() && file.RealPath().starts_with(realFolder_);
}

} // namespace plat::fs
