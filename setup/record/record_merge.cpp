/*
 * Joins the record of earlier installs with that of the present run, checking the earlier items
 * against the disk. MergeRecords passes files, shortcuts and menu entries through StillInstalled,
 * and folders through IsFolder. What the present run lists is taken unchecked and comes last in
 * each list.
 */
#include "setup/record/record_merge.h"

#include "platform/fs/content_hash.h"
#include "platform/fs/sys.h"
#include "setup/record/file_identity.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_set>

namespace setup::record {
namespace {

namespace sys = plat::fs::sys;

bool Lists(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The files of `earlier` still as installed that `now` does not list, then `now`'s.
std::vector<InstalledFile> MergedFiles(const std::vector<InstalledFile>& earlier,
                                       const std::vector<InstalledFile>& now) {
    std::unordered_set<std::string> listed;
    for (const InstalledFile& file : now)
        listed.insert(file.path);
    std::vector<InstalledFile> merged;
    // The path is looked up first, so a file this run lists is not read and hashed for nothing. A
    // path kept once is then listed too: earlier A, B, B with A in `now` gives B, A.
    for (const InstalledFile& file : earlier)
        if (!listed.contains(file.path) && StillInstalled(file)) {
            listed.insert(file.path);
            merged.push_back(file);
        }
    merged.insert(merged.end(), now.begin(), now.end());
    return merged;
}

// The items of `earlier` that `stillThere` accepts and `now` does not list, then `now`'s.
std::vector<std::string> Merged(const std::vector<std::string>& earlier,
                                const std::vector<std::string>& now,
                                bool (*stillThere)(const std::string&)) {
    std::vector<std::string> merged;
    // The disk is asked last, only about items neither list holds yet.
    for (const std::string& item : earlier)
        if (!Lists(now, item) && !Lists(merged, item) && stillThere(item))
            merged.push_back(item);
    merged.insert(merged.end(), now.begin(), now.end());
    return merged;
}

} // namespace

bool IsFolder(const std::string& host) {
    auto info = sys::Lstat(host);
    return info.Ok() && S_ISDIR(info.Value().st_mode);
}

std::optional<InstalledFile> FileAsItIs(const std::string& host) {
    // Not blocking on a FIFO put in the file's place, nor following a link.
    auto opened = sys::Open(host, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!opened.Ok())
        return std::nullopt;
    const int fd = opened.Value();
    auto info = sys::Fstat(fd);
    std::optional<InstalledFile> file;
    // The kind is checked on the open descriptor, so what is hashed is the very file checked, even
    // if the name is given to another meanwhile.
    if (info.Ok() && S_ISREG(info.Value().st_mode)) {
        const plat::fs::HashedContent hashed = plat::fs::HashOpenFile(fd);
        if (hashed.error == 0)
            file = InstalledFile{host, hashed.size, hashed.digest, false};
    }
    sys::Close(fd);
    return file;
}

bool StillInstalled(const InstalledFile& file) {
    auto info = sys::Lstat(file.path);
    // The cheap checks come first: a file of another size is turned away without reading its
    // content.
    if (!info.Ok() || !S_ISREG(info.Value().st_mode) ||
        static_cast<uint64_t>(info.Value().st_size) != file.size)
        return false;
    // An identity is compared with the file's status alone; its content is not read.
    if (IsIdentity(file.hash))
        return SameIdentity(file.hash, info.Value());
    const auto now = FileAsItIs(file.path);
    // The size is compared again, since the file may have changed between the first look and the
    // reading.
    return now && now->size == file.size && now->hash == file.hash;
}

InstallRecord MergeRecords(const InstallRecord& earlier, const InstallRecord& now) {
    // Starting from `now` keeps its product and other single values; just the four lists are
    // merged.
    InstallRecord merged = now;
    merged.files = MergedFiles(earlier.files, now.files);
    merged.folders = Merged(earlier.folders, now.folders, IsFolder);
    merged.shortcuts = MergedFiles(earlier.shortcuts, now.shortcuts);
    merged.menuEntries = MergedFiles(earlier.menuEntries, now.menuEntries);
    return merged;
}

} // namespace setup::record
