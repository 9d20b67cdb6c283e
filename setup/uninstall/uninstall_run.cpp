#include "setup/uninstall/uninstall_run.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/folder_locks.h"
#include "platform/fs/folder_walk.h"
#include "platform/fs/sys.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "setup/uninstall/missing_folders.h"
#include "setup/uninstall/record_items.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace setup::uninstall {
namespace {

namespace fs = plat::fs;
using End = UninstallOutcome::End;
using record::InstallRecord;

size_t Depth(const std::string& path) {
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
}

// The paths of the files that the records of the other products list: each of them stays
// for the last product that lists it, whatever folder it was installed into.
std::unordered_set<std::string> FilesOfOthers(const std::string& product) {
    std::unordered_set<std::string> paths;
    for (const InstallRecord& other : record::OtherRecords(product))
        for (const record::InstalledFile& file : other.files)
            paths.insert(file.path);
    return paths;
}

// One removal of a record's items, in their order.
class Removal {
public:
    Removal(const InstallRecord& record, UninstallProgress& progress)
        : record_(record), progress_(progress), items_(record) {}

    UninstallOutcome Run() {
        progress_.Begin(static_cast<int>(record_.files.size() + record_.shortcuts.size() +
                                         record_.menuEntries.size() + record_.folders.size()) +
                        3);
        if (!RemoveContent())
            return Ended(End::Cancelled);
        if (!outcome_.failed.empty() || !FlushTouched())
            return Ended(End::Failed);
        if (!RemoveWayIn())
            return Ended(End::Cancelled);
        if (!outcome_.failed.empty() || !FlushTouched())
            return Ended(End::Failed);
        if (progress_.Cancelled())
            return Ended(End::Cancelled);
        if (uint32_t failed = record::RemoveRecord(record_.product)) {
            outcome_.failed.push_back({failed, record::RecordFile(record_.product)});
            return Ended(End::Failed);
        }
        progress_.Step();
        return Ended(End::Removed);
    }

private:
    // The files, the shortcuts and menu entries, then the folders; false once cancelled.
    bool RemoveContent() {
        const std::unordered_set<std::string> others = FilesOfOthers(record_.product);
        for (const auto& file : record_.files) {
            if (progress_.Cancelled())
                return false;
            if (!others.contains(file.path))
                Remove(items_.File(file), file.path);
            progress_.Step();
        }
        for (const auto& shortcut : record_.shortcuts) {
            if (progress_.Cancelled())
                return false;
            Remove(items_.Shortcut(shortcut), shortcut.path);
            progress_.Step();
        }
        for (const auto& entry : record_.menuEntries) {
            if (progress_.Cancelled())
                return false;
            Remove(items_.MenuEntry(entry), entry.path);
            progress_.Step();
        }
        std::vector<std::string> folders = record_.folders;
        std::stable_sort(folders.begin(), folders.end(),
                         [](const auto& a, const auto& b) { return Depth(a) > Depth(b); });
        for (const std::string& folder : folders) {
            if (progress_.Cancelled())
                return false;
            Remove(items_.Folder(folder), folder);
            progress_.Step();
        }
        return true;
    }

    // The uninstall entry and the uninstaller, the way back into this removal; false once
    // cancelled.
    bool RemoveWayIn() {
        if (progress_.Cancelled())
            return false;
        if (!record_.uninstallEntry.path.empty())
            Remove(items_.UninstallEntry(), record_.uninstallEntry.path);
        progress_.Step();
        if (progress_.Cancelled())
            return false;
        if (!record_.uninstaller.empty())
            Remove(items_.Uninstaller(), record_.uninstaller);
        progress_.Step();
        return true;
    }

    // An item as it was found: removed when it is there as installed, else left as it is.
    void Remove(const FoundItem& found, const std::string& path) { Note(RemoveFound(found), path); }

    void Note(const ItemOutcome& item, const std::string& path) {
        progress_.ItemDone(path, item);
        switch (item.end) {
        case ItemOutcome::End::Removed:
            touched_.insert(fs::ParentFolder(path));
            break;
        case ItemOutcome::End::Gone:
            break;
        case ItemOutcome::End::Kept:
            outcome_.kept.push_back({item.reason, path});
            break;
        case ItemOutcome::End::Failed:
            outcome_.failed.push_back({item.error, path});
            break;
        }
    }

    // Brings the removals so far to the disk before the items that mark the product as
    // installed go, so that a crash of the machine, too, leaves the record until its files
    // are gone. A folder that is gone meanwhile has nothing left to flush.
    bool FlushTouched() {
        for (const std::string& folder : touched_) {
            fs::FolderWalk walk = fs::OpenFolderBelow(items_.Trusted(folder), folder);
            if (walk.end != fs::WalkEnd::Opened)
                continue;
            if (auto synced = fs::sys::Fsync(walk.folder.Fd()); !synced.Ok())
                outcome_.failed.push_back({synced.WinError(fs::IoStep::Write), folder});
        }
        touched_.clear();
        return outcome_.failed.empty();
    }

    UninstallOutcome Ended(End end) {
        outcome_.end = end;
        return std::move(outcome_);
    }

    const InstallRecord& record_;
    UninstallProgress& progress_;
    const RecordItems items_;
    std::set<std::string> touched_;
    UninstallOutcome outcome_;
};

bool NoRecord(uint32_t error) {
    return error == fs::ERROR_FILE_NOT_FOUND || error == fs::ERROR_PATH_NOT_FOUND;
}

UninstallOutcome Unloaded(const record::LoadedRecord& loaded, const std::string& product) {
    UninstallOutcome outcome;
    if (NoRecord(loaded.error)) {
        // A folder of records without its record is no product: an uninstall killed between
        // removing the record and its folder leaves one. Its lock is held here, so no
        // install is about to write a record into it.
        fs::sys::Rmdir(record::ProductFolder(product));
        outcome.end = End::NotInstalled;
        return outcome;
    }
    outcome.end = End::Unreadable;
    outcome.error = loaded.error;
    outcome.path = record::RecordFile(product);
    outcome.problem = loaded.problem;
    return outcome;
}

// Takes the product's lock in `locks`, and then reads its record into `loaded`, so that an
// install still running is told as such, and not as a product without a record. Gives why
// the uninstall cannot go on, or nothing.
std::optional<UninstallOutcome> LockAndLoad(fs::FolderLocks& locks, const std::string& product,
                                            record::LoadedRecord& loaded) {
    const std::string lockFolder = record::ProductLockFolder(product);
    if (locks.Lock(fs::HostPath{lockFolder}) == fs::ERROR_SHARING_VIOLATION) {
        UninstallOutcome busy;
        busy.end = End::Busy;
        busy.path = lockFolder;
        return busy;
    }
    loaded = record::LoadRecord(product);
    if (!loaded.record)
        return Unloaded(loaded, product);
    return std::nullopt;
}

} // namespace

std::optional<UninstallOutcome> RecordRefusal(const std::string& product) {
    fs::FolderLocks locks;
    record::LoadedRecord loaded;
    return LockAndLoad(locks, product, loaded);
}

UninstallOutcome Uninstall(const std::string& product, UninstallProgress& progress) {
    fs::FolderLocks locks;
    record::LoadedRecord loaded;
    if (auto refusal = LockAndLoad(locks, product, loaded))
        return *refusal;
    if (auto missing = MissingFolder(*loaded.record)) {
        UninstallOutcome refused;
        refused.end = End::FolderMissing;
        refused.path = *missing;
        return refused;
    }
    Removal removal(*loaded.record, progress);
    return removal.Run();
}

} // namespace setup::uninstall
