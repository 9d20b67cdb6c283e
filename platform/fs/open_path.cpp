/*
 * Opens a file by host or Windows path and gives back its descriptor with its fstat, or the errno
 * with the path tried last. A host path goes straight to the open, while a Windows path is turned
 * into a host path first. With CreateAlways the name is looked up before one open, whose outcome
 * stands. Otherwise the literal path is opened first, and only a missing name leads to a match on
 * disk and a second open.
 */
#include "platform/fs/open_path.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/path_lookup.h"

#include <cerrno>
#include <fcntl.h>

namespace plat::fs {
namespace {

PathOpen Opened(std::string host, sys::Result<OpenedFile> opened) {
    if (!opened.Ok())
        return {ERROR_SUCCESS, std::move(host), opened.Errno(), {}};
    return {ERROR_SUCCESS, std::move(host), 0, opened.Value()};
}

sys::Result<OpenedFile> OpenExisting(const std::string& host, int flags) {
    auto opened = sys::Open(host, flags);
    if (!opened.Ok())
        return sys::Error{opened.Call(), opened.Errno()};
    auto info = sys::Fstat(opened.Value());
    if (!info.Ok()) {
        // The caller gets only the error, so the descriptor would leak if it stayed open. The
        // errno of the fstat is already held in `info`, so closing cannot change it.
        sys::Close(opened.Value());
        return sys::Error{info.Call(), info.Errno()};
    }
    return OpenedFile{opened.Value(), info.Value(), false};
}

PathOpen OpenHost(const std::string& host, int flags, FileCreation creation,
                  bool knownAbsent = false) {
    if (creation == FileCreation::CreateAlways)
        return Opened(host, OpenNoFollowCreate(host, flags, knownAbsent));
    return Opened(host, OpenExisting(host, flags));
}

// Nothing under the literal path: a name on the way may be there in another case.
bool NothingThere(const PathOpen& opened) {
    return opened.errnum == ENOENT || opened.errnum == ENOTDIR;
}

PathOpen OpenWindowsPath(const std::string& winPath, int flags, FileCreation creation) {
    if (creation == FileCreation::CreateAlways) {
        CreationPath resolved = ResolveForCreation(winPath);
        if (resolved.error != ERROR_SUCCESS)
            return {resolved.error, {}, 0, {}};
        return OpenHost(resolved.host, flags, creation, resolved.absent);
    }
    Resolution literal = LiteralHostPath(winPath);
    if (literal.error != ERROR_SUCCESS)
        return {literal.error, {}, 0, {}};
    PathOpen opened = OpenHost(literal.host, flags, creation);
    // Success ends the search, and so does a failure such as EACCES, which another spelling is not
    // tried for.
    if (!NothingThere(opened))
        return opened;
    Resolution matched = ResolveWinPath(winPath);
    // The same path again would only repeat the open that just failed, so the first failure is
    // returned.
    if (matched.error != ERROR_SUCCESS || matched.host == literal.host)
        return opened;
    return OpenHost(matched.host, flags, creation);
}

} // namespace

PathOpen OpenPath(const FilePath& path, int flags, FileCreation creation) {
    if (const auto* host = std::get_if<HostPath>(&path))
        return OpenHost(host->text, flags, creation);
    return OpenWindowsPath(std::get<WindowsPath>(path).text, flags, creation);
}

} // namespace plat::fs
