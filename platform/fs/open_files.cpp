/*
 * Keeps one table for the whole process of which files are open and how, so that an exclusive open
 * excludes every other admitted open of the same file. Each admitted open needs one release with
 * the same share.
 */
#include "platform/fs/open_files.h"

#include <map>
#include <mutex>

namespace plat::fs {
namespace {

struct Opens {
    int sharing = 0;
    bool exclusive = false;
};

struct OpenFileTable {
    std::mutex mutex;
    std::map<FileIdentity, Opens> files;
};

OpenFileTable& Table() {
    static OpenFileTable table;
    return table;
}

} // namespace

bool AdmitOpen(const FileIdentity& file, FileShare share) {
    OpenFileTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.files.find(file);
    // Entries exist only while something is open, so an exclusive request fails on finding one:
    // with `sharing` at 2, it is refused.
    if (found != table.files.end() && (found->second.exclusive || share == FileShare::None))
        return false;
    Opens& opens = table.files[file];
    if (share == FileShare::None)
        opens.exclusive = true;
    else
        ++opens.sharing;
    return true;
}

void ReleaseOpen(const FileIdentity& file, FileShare share) {
    OpenFileTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.files.find(file);
    if (found == table.files.end())
        return;
    if (share == FileShare::None)
        found->second.exclusive = false;
    else
        --found->second.sharing;
    if (!found->second.exclusive && found->second.sharing <= 0)
        table.files.erase(found);
}

} // namespace plat::fs
