#include "platform/fs/folder_index.h"

#include "platform/base/text.h"
#include "platform/fs/sys.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/magic.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unordered_map>

namespace plat::fs {
namespace {

// The changes that add or remove names. IN_IGNORED (the watch is gone, with its folder or
// its file system) and IN_Q_OVERFLOW (changes were lost) come without asking.
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr size_t kMostIndexedFolders = 64;
constexpr size_t kMostRegisteredPaths = 4 * kMostIndexedFolders;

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
    void Add(const std::string& name) {
        groups_[UpperCase(name)].insert(name);
        if (name.starts_with('.'))
            hidden_.insert(name);
    }

    void Remove(const std::string& name) {
        hidden_.erase(name);
        auto group = groups_.find(UpperCase(name));
        if (group == groups_.end())
            return;
        group->second.erase(name);
        if (group->second.empty())
            groups_.erase(group);
    }

    // `wanted` itself when it is there, else the lowest name of its group.
    std::optional<std::string> Match(const std::string& wanted) const {
        auto group = groups_.find(UpperCase(wanted));
        if (group == groups_.end())
            return std::nullopt;
        return group->second.count(wanted) ? wanted : *group->second.begin();
    }

    // The hidden names that begin with `prefix` (itself hidden).
    std::vector<std::string> HiddenStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (auto name = hidden_.lower_bound(prefix);
             name != hidden_.end() && name->starts_with(prefix); ++name)
            found.push_back(*name);
        return found;
    }

private:
    std::unordered_map<std::string, std::set<std::string>> groups_;
    // The names that begin with a dot, in order, apart: few folders hold many of them.
    std::set<std::string> hidden_;
};

// What an index tells of a name, when the folder has one.
struct IndexAnswer {
    enum class Kind { Found, FolderMissing, NotIndexed } kind;
    NameInFolder found;
};

// A folder as the kernel knows it, whatever path leads to it.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The indexed folders, each known by its inotify watch, which stands for the folder's
// inode. A path is registered once, with the identity of the folder it led to; a lookup
// by that path that finds another folder there (the old one renamed away or replaced, a
// file system mounted over it) registers the folder found, with an index of its own.
class FolderIndexes {
public:
    ~FolderIndexes() {
        if (inotify_ && *inotify_ >= 0)
            sys::Close(*inotify_);
    }

    IndexAnswer Find(const std::string& folder, const std::string& wanted) {
        std::lock_guard lock(mutex_);
        auto [kind, indexed] = Indexed(folder);
        if (!indexed)
            return {kind, {}};
        auto match = indexed->names.Match(wanted);
        return {IndexAnswer::Kind::Found, {match.value_or(wanted), !match}};
    }

    // Nothing when the folder has no index.
    std::optional<std::vector<std::string>> Hidden(const std::string& folder,
                                                   const std::string& prefix) {
        std::lock_guard lock(mutex_);
        const Folder* indexed = Indexed(folder).second;
        if (!indexed)
            return std::nullopt;
        return indexed->names.HiddenStartingWith(prefix);
    }

private:
    struct Folder {
        FolderNames names;
        uint64_t lastUse = 0;
    };
    struct Registration {
        int watch;
        FolderIdentity identity;
    };

    // The index of the folder at `folder`, brought up to date, made if need be; without one,
    // whether the folder is missing or merely not indexed.
    std::pair<IndexAnswer::Kind, Folder*> Indexed(const std::string& folder) {
        if (!Watching())
            return {IndexAnswer::Kind::NotIndexed, nullptr};
        // Every change finished before this lookup is waiting in the queue by now.
        ApplyChanges();
        auto info = sys::Stat(folder);
        if (!info.Ok() || !S_ISDIR(info.Value().st_mode)) {
            const bool missing = info.Ok() || info.Errno() == ENOENT || info.Errno() == ENOTDIR;
            return {missing ? IndexAnswer::Kind::FolderMissing : IndexAnswer::Kind::NotIndexed,
                    nullptr};
        }
        const FolderIdentity identity{info.Value().st_dev, info.Value().st_ino};
        Folder* indexed = Registered(folder, identity);
        if (!indexed)
            indexed = Register(folder, identity);
        if (!indexed)
            return {IndexAnswer::Kind::NotIndexed, nullptr};
        indexed->lastUse = ++uses_;
        return {IndexAnswer::Kind::Found, indexed};
    }

    bool Watching() {
        if (!inotify_) {
            auto made = sys::InotifyInit();
            inotify_ = made.Ok() ? made.Value() : -1;
        }
        return *inotify_ >= 0;
    }

    // The index `folder` was registered with, if it still stands for the folder found there.
    Folder* Registered(const std::string& folder, const FolderIdentity& identity) {
        auto registered = paths_.find(folder);
        if (registered == paths_.end() || registered->second.identity != identity)
            return nullptr;
        return &folders_.at(registered->second.watch);
    }

    // Watches the folder at `folder`, indexes it when it has no index yet, and registers the
    // path. Nothing when the folder cannot be indexed, or the path no longer leads to the
    // folder whose identity was taken.
    Folder* Register(const std::string& folder, const FolderIdentity& identity) {
        if (unindexedDevices_.count(identity.device))
            return nullptr;
        auto watch = sys::InotifyAddWatch(*inotify_, folder, kNameChanges);
        if (!watch.Ok())
            return nullptr;
        auto known = folders_.find(watch.Value());
        if (known == folders_.end() && MakeIndex(folder, watch.Value(), identity.device))
            known = folders_.find(watch.Value());
        if (known == folders_.end())
            return nullptr;
        auto again = sys::Stat(folder);
        if (!again.Ok() || FolderIdentity{again.Value().st_dev, again.Value().st_ino} != identity)
            return nullptr;
        // Many paths to few folders (through links): they are registered again when used.
        if (paths_.size() >= kMostRegisteredPaths)
            paths_.clear();
        paths_[folder] = {watch.Value(), identity};
        return &known->second;
    }

    // Lists the folder, whose watch is already in place, so a change made while it is
    // being read is applied on top of the listing.
    bool MakeIndex(const std::string& folder, int watch, dev_t device) {
        std::optional<sys::Result<std::vector<std::string>>> listed;
        if (ChangesAreAllReported(folder))
            listed = sys::ListDirectory(folder);
        else
            unindexedDevices_.insert(device);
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

    // A read takes every event that fits, so one that left room for the longest event took
    // all that were waiting, and none is left to ask for.
    void ApplyChanges() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        constexpr size_t kLongestEvent = sizeof(inotify_event) + NAME_MAX + 1;
        for (;;) {
            auto got = sys::ReadAvailable(*inotify_, buffer.data(), buffer.size());
            if (!got.Ok() || got.Value() == 0)
                return;
            ApplyEvents(buffer.data(), got.Value());
            if (got.Value() + kLongestEvent <= buffer.size())
                return;
        }
    }

    void ApplyEvents(const char* buffer, size_t size) {
        for (size_t at = 0; at + sizeof(inotify_event) <= size;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            Apply(event, event.len ? std::string(name, ::strnlen(name, event.len)) : "");
            at += sizeof event + event.len;
        }
    }

    void Apply(const inotify_event& event, const std::string& name) {
        if (event.mask & IN_Q_OVERFLOW)
            return ForgetAll();
        auto folder = folders_.find(event.wd);
        if (folder == folders_.end())
            return;
        if (event.mask & IN_IGNORED)
            Drop(event.wd);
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
        const int watch = oldest->first;
        sys::InotifyRmWatch(*inotify_, watch);
        Drop(watch);
    }

    // Forgets a folder's index and every path registered with it.
    void Drop(int watch) {
        folders_.erase(watch);
        std::erase_if(paths_, [watch](const auto& path) { return path.second.watch == watch; });
    }

    // Changes were lost: no index can be trusted any more.
    void ForgetAll() {
        for (const auto& folder : folders_)
            sys::InotifyRmWatch(*inotify_, folder.first);
        folders_.clear();
        paths_.clear();
    }

    std::mutex mutex_;
    std::optional<int> inotify_; // -1 when the system gives none
    std::unordered_map<int, Folder> folders_;
    std::unordered_map<std::string, Registration> paths_; // each with a watch in folders_
    // File systems whose changes inotify does not all report.
    std::set<dev_t> unindexedDevices_;
    uint64_t uses_ = 0;
};

FolderIndexes& Indexes() {
    static FolderIndexes indexes;
    return indexes;
}

// The folder read afresh: nothing when it is not there.
std::optional<NameInFolder> ListedMatch(const std::string& folder, const std::string& wanted) {
    auto names = sys::ListDirectory(folder);
    if (!names.Ok()) {
        if (names.Errno() == ENOENT || names.Errno() == ENOTDIR)
            return std::nullopt;
        return NameInFolder{wanted, false};
    }
    auto lowest = LowestSameText(names.Value(), wanted);
    return NameInFolder{lowest.value_or(wanted), !lowest};
}

bool IsDotName(const std::string& name) {
    return name == "." || name == "..";
}

} // namespace

std::string MatchInFolder(const std::string& folder, const std::string& wanted) {
    if (IsDotName(wanted) || sys::Lstat(folder + "/" + wanted).Ok())
        return wanted;
    auto found = LookUpInFolder(folder, wanted);
    return found ? found->name : wanted;
}

std::optional<NameInFolder> LookUpInFolder(const std::string& folder, const std::string& wanted) {
    if (IsDotName(wanted))
        return NameInFolder{wanted, false};
    IndexAnswer indexed = Indexes().Find(folder, wanted);
    if (indexed.kind == IndexAnswer::Kind::Found)
        return std::move(indexed.found);
    if (indexed.kind == IndexAnswer::Kind::FolderMissing)
        return std::nullopt;
    if (sys::Lstat(folder + "/" + wanted).Ok())
        return NameInFolder{wanted, false};
    return ListedMatch(folder, wanted);
}

std::optional<std::vector<std::string>> HiddenNamesInFolder(const std::string& folder,
                                                            const std::string& prefix) {
    if (auto indexed = Indexes().Hidden(folder, prefix))
        return indexed;
    auto names = sys::ListDirectory(folder);
    if (!names.Ok())
        return std::nullopt;
    std::vector<std::string> found;
    for (const std::string& name : names.Value())
        if (name.starts_with(prefix))
            found.push_back(name);
    return found;
}

} // namespace plat::fs
