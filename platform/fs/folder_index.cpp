#include "platform/fs/folder_index.h"

#include "platform/base/text.h"
#include "platform/fs/sys.h"

#include <array>
#include <cstring>
#include <linux/magic.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/inotify.h>
#include <unordered_map>

namespace plat::fs {
namespace {

// The changes that add or remove names. IN_IGNORED (the watch is gone, with its folder or
// its file system) and IN_Q_OVERFLOW (changes were lost) come without asking.
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr size_t kMostIndexedFolders = 64;

// File systems whose every change passes through this kernel, so inotify reports all of
// them. Network and pseudo file systems, and overlays (whose layers can change beneath
// them), are read afresh each time instead.
bool ChangesAreAllReported(const std::string& folder) {
    auto info = sys::StatFs(folder);
    if (!info.Ok())
        return false;
    switch (static_cast<unsigned long>(info.Value().f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The lowest of the names in `names` that equal `wanted` ignoring ASCII case.
std::optional<std::string> LowestSameText(const std::vector<std::string>& names,
                                          const std::string& wanted) {
    const std::string* lowest = nullptr;
    for (const auto& name : names)
        if (SameText(name, wanted) && (!lowest || name < *lowest))
            lowest = &name;
    return lowest ? std::optional(*lowest) : std::nullopt;
}

// The names of one folder, grouped by their upper-case form.
class FolderNames {
public:
    void Add(const std::string& name) { groups_[UpperCase(name)].insert(name); }

    void Remove(const std::string& name) {
        auto group = groups_.find(UpperCase(name));
        if (group == groups_.end())
            return;
        group->second.erase(name);
        if (group->second.empty())
            groups_.erase(group);
    }

    std::optional<std::string> LowestSameText(const std::string& wanted) const {
        auto group = groups_.find(UpperCase(wanted));
        if (group == groups_.end())
            return std::nullopt;
        return *group->second.begin();
    }

private:
    std::unordered_map<std::string, std::set<std::string>> groups_;
};

// The indexed folders, each known by its inotify watch, which stands for the folder's
// inode: a folder replaced, or a file system mounted over it, gets a new watch and a new
// index.
class FolderIndexes {
public:
    ~FolderIndexes() {
        if (inotify_ && *inotify_ >= 0)
            sys::Close(*inotify_);
    }

    // The name that stands for `wanted` in `folder` by its index (`wanted` itself when no
    // other case of it is there), or nothing when the folder cannot be indexed.
    std::optional<std::string> Match(const std::string& folder, const std::string& wanted) {
        std::lock_guard lock(mutex_);
        const FolderNames* names = NamesOf(folder);
        if (!names)
            return std::nullopt;
        return names->LowestSameText(wanted).value_or(wanted);
    }

private:
    struct Folder {
        FolderNames names;
        uint64_t lastUse = 0;
    };

    bool Watching() {
        if (!inotify_) {
            auto made = sys::InotifyInit();
            inotify_ = made.Ok() ? made.Value() : -1;
        }
        return *inotify_ >= 0;
    }

    // The index of `folder`, made when it has none; nothing when it cannot be kept.
    const FolderNames* NamesOf(const std::string& folder) {
        if (!Watching())
            return nullptr;
        // Every change finished before this lookup is waiting in the queue by now.
        ApplyChanges();
        auto watch = sys::InotifyAddWatch(*inotify_, folder, kNameChanges);
        if (!watch.Ok())
            return nullptr;
        auto known = folders_.find(watch.Value());
        if (known == folders_.end() && MakeIndex(folder, watch.Value()))
            known = folders_.find(watch.Value());
        if (known == folders_.end())
            return nullptr;
        known->second.lastUse = ++uses_;
        return &known->second.names;
    }

    // Lists the folder, whose watch is already in place, so a change made while it is
    // being read is applied on top of the listing.
    bool MakeIndex(const std::string& folder, int watch) {
        std::optional<sys::Result<std::vector<std::string>>> listed;
        if (ChangesAreAllReported(folder))
            listed = sys::ListDirectory(folder);
        if (!listed || !listed->Ok()) {
            sys::InotifyRmWatch(*inotify_, watch);
            return false;
        }
        if (folders_.size() >= kMostIndexedFolders)
            ForgetLeastUsed();
        Folder& made = folders_[watch];
        for (const auto& name : listed->Value())
            made.names.Add(name);
        ApplyChanges();
        return true;
    }

    void ApplyChanges() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        for (;;) {
            auto got = sys::ReadAvailable(*inotify_, buffer.data(), buffer.size());
            if (!got.Ok() || got.Value() == 0)
                return;
            for (size_t at = 0; at + sizeof(inotify_event) <= got.Value();) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char* name = buffer.data() + at + sizeof event;
                Apply(event, event.len ? std::string(name, ::strnlen(name, event.len)) : "");
                at += sizeof event + event.len;
            }
        }
    }

    void Apply(const inotify_event& event, const std::string& name) {
        if (event.mask & IN_Q_OVERFLOW)
            return ForgetAll();
        auto folder = folders_.find(event.wd);
        if (folder == folders_.end())
            return;
        if (event.mask & IN_IGNORED)
            folders_.erase(folder);
        else if (event.mask & (IN_CREATE | IN_MOVED_TO))
            folder->second.names.Add(name);
        else if (event.mask & (IN_DELETE | IN_MOVED_FROM))
            folder->second.names.Remove(name);
    }

    void ForgetLeastUsed() {
        auto oldest = folders_.begin();
        for (auto folder = folders_.begin(); folder != folders_.end(); ++folder)
            if (folder->second.lastUse < oldest->second.lastUse)
                oldest = folder;
        sys::InotifyRmWatch(*inotify_, oldest->first);
        folders_.erase(oldest);
    }

    // Changes were lost: no index can be trusted any more.
    void ForgetAll() {
        for (const auto& folder : folders_)
            sys::InotifyRmWatch(*inotify_, folder.first);
        folders_.clear();
    }

    std::mutex mutex_;
    std::optional<int> inotify_; // -1 when the system gives none
    std::unordered_map<int, Folder> folders_;
    uint64_t uses_ = 0;
};

FolderIndexes& Indexes() {
    static FolderIndexes indexes;
    return indexes;
}

} // namespace

std::string MatchInFolder(const std::string& folder, const std::string& wanted) {
    if (wanted == "." || wanted == ".." || sys::Lstat(folder + "/" + wanted).Ok())
        return wanted;
    if (auto indexed = Indexes().Match(folder, wanted))
        return *indexed;
    auto names = sys::ListDirectory(folder);
    if (!names.Ok())
        return wanted;
    return LowestSameText(names.Value(), wanted).value_or(wanted);
}

} // namespace plat::fs
