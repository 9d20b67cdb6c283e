#include "setup/uninstall/item_removal.h"

#include "platform/fs/content_hash.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/folder_walk.h"
#include "platform/fs/sys.h"
#include "setup/record/file_identity.h"

#include <fcntl.h>
#include <optional>

namespace setup::uninstall {
namespace {

namespace fs = plat::fs;
namespace sys = plat::fs::sys;
using End = ItemOutcome::End;

ItemOutcome Removed() {
    return {End::Removed, {}, 0};
}
ItemOutcome Gone() {
    return {End::Gone, {}, 0};
}
ItemOutcome Kept(KeptReason reason) {
    return {End::Kept, reason, 0};
}
ItemOutcome Failed(uint32_t error) {
    return {End::Failed, {}, error};
}

// The folder an item lies in, opened without following links below `trusted`; or what
// became of the item when that folder cannot be reached.
struct ItemFolder {
    fs::OpenFolder folder;
    std::optional<ItemOutcome> outcome;
};

ItemFolder OpenItemFolder(const std::string& trusted, const std::string& path) {
    if (!fs::IsPlainAbsolutePath(path) || path == "/")
        return {{}, Kept(KeptReason::NotAPlainPath)};
    fs::FolderWalk walk = fs::OpenFolderBelow(trusted, fs::ParentFolder(path));
    switch (walk.end) {
    case fs::WalkEnd::Opened:
        return {std::move(walk.folder), std::nullopt};
    case fs::WalkEnd::Missing:
    case fs::WalkEnd::NotAFolder:
        // Whatever was in the folder went with it.
        return {{}, Gone()};
    case fs::WalkEnd::ThroughLink:
        return {{}, Kept(KeptReason::ThroughLink)};
    case fs::WalkEnd::Failed:
        break;
    }
    return {{}, Failed(walk.error)};
}

ItemOutcome Unlinked(int folder, const std::string& name, int flags) {
    auto removed = sys::UnlinkAt(folder, name, flags);
    const uint32_t error = removed.WinError(fs::IoStep::Write);
    if (error == fs::ERROR_SUCCESS || error == fs::ERROR_FILE_NOT_FOUND)
        return Removed();
    // A folder that is not empty is refused as ENOTEMPTY or, on some systems, as EEXIST.
    if (flags == AT_REMOVEDIR &&
        (error == fs::ERROR_DIR_NOT_EMPTY || error == fs::ERROR_ALREADY_EXISTS))
        return Kept(KeptReason::NotEmpty);
    return Failed(error);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the regular file `name`, as `seen`, still holds what was installed.
std::optional<ItemOutcome> Unchanged(int folder, const std::string& name, const struct stat& seen,
                                     uint64_t size, const std::string& hash) {
    if (static_cast<uint64_t>(seen.st_size) != size)
        return Kept(KeptReason::Changed);
    // A file moved by name is known by its identity, which holds for its bytes too: none is
    // read. One whose identity changed has no hash to be checked by, and stays.
    if (record::IsIdentity(hash))
        return record::SameIdentity(hash, seen) ? std::nullopt
                                                : std::optional(Kept(KeptReason::Changed));
    // Never through a link, and never waiting on a special file put there meanwhile.
    auto opened = sys::OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!opened.Ok())
        return opened.MetALink() ? Kept(KeptReason::NotAFile)
                                 : Failed(opened.WinError(fs::IoStep::Open));
    const fs::HashedContent content = fs::HashOpenFile(opened.Value());
    auto info = sys::Fstat(opened.Value());
    sys::Close(opened.Value());
    if (content.error != 0)
        return ItemOutcome{End::Failed, {}, content.error};
    if (!info.Ok() || !SameFile(info.Value(), seen))
        return Kept(KeptReason::Changed);
    if (content.size != size || content.digest != hash)
        return Kept(KeptReason::Changed);
    return std::nullopt;
}

} // namespace

FoundItem FindInstalledFile(const std::string& trusted, const std::string& path, uint64_t size,
                            const std::string& hash) {
    FoundItem found = FindMade(trusted, path, fs::EntryKind::RegularFile, KeptReason::NotAFile);
    if (!found.outcome)
        found.outcome = Unchanged(found.folder.Fd(), found.name, found.entry.info, size, hash);
    return found;
}

FoundItem FindMade(const std::string& trusted, const std::string& path, fs::EntryKind kind,
                   KeptReason otherKind) {
    FoundItem found;
    ItemFolder item = OpenItemFolder(trusted, path);
    if (item.outcome) {
        found.outcome = item.outcome;
        return found;
    }
    found.folder = std::move(item.folder);
    found.name = fs::LastName(path);
    found.entry = fs::LookAt(found.folder.Fd(), found.name);
    if (found.entry.error != fs::ERROR_SUCCESS)
        found.outcome = Failed(found.entry.error);
    else if (found.entry.kind == fs::EntryKind::Missing)
        found.outcome = Gone();
    else if (found.entry.kind != kind)
        found.outcome = Kept(otherKind);
    return found;
}

ItemOutcome RemoveFound(const FoundItem& found) {
    if (found.outcome)
        return *found.outcome;
    if (found.entry.kind == fs::EntryKind::Folder)
        return Unlinked(found.folder.Fd(), found.name, AT_REMOVEDIR);
    // The name must still be the file just judged: one put in its place meanwhile stays.
    const fs::Entry now = fs::LookAt(found.folder.Fd(), found.name);
    if (now.kind != fs::EntryKind::RegularFile || !SameFile(now.info, found.entry.info))
        return Kept(KeptReason::Changed);
    return Unlinked(found.folder.Fd(), found.name, 0);
}

} // namespace setup::uninstall
