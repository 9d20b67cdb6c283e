#include "setup/uninstall/uninstall_run.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/folder_locks.h"
#include "platform/fs/folder_walk.h"
#include "platform/fs/sys.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "setup/uninstall/trusted_folders.h"

#include <algorithm>
#include <set>

namespace setup::uninstall {
namespace {

namespace fs = plat::fs;
using End = UninstallOutcome::End;
using record::InstallRecord;

size_t Depth(const std::string& path) {
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
}

bool ListedByAnother(const std::string& path, const std::vector<InstallRecord>& others) {
    return std::any_of(others.begin(), others.end(), [&](const InstallRecord& other) {
        return std::any_of(other.files.begin(), other.files.end(),
                           [&](const record::InstalledFile& file) { return file.path == path; });
    });
}

bool AnyShared(const InstallRecord& record) {
    return std::any_of(record.files.begin(), record.files.end(),
                       [](const record::InstalledFile& file) { return file.shared; });
}

// One removal of a record's items, in their order.
class Removal {
public:
    Removal(const InstallRecord& record, UninstallProgress& progress)
        : record_(record), progress_(progress), named_(NamedFolders(record)) {}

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
        const std::vector<InstallRecord> others = AnyShared(record_)
                                                      ? record::OtherRecords(record_.product)
                                                      : std::vector<InstallRecord>{};
        for (const auto& file : record_.files) {
            if (progress_.Cancelled())
                return false;
            // A file of the system folder goes with the last product that lists it.
            if (!file.shared || !ListedByAnother(file.path, others))
                Note(RemoveInstalledFile(Trusted(file.path), file.path, file.size, file.hash),
                     file.path);
            progress_.Step();
        }
        for (const auto* written : {&record_.shortcuts, &record_.menuEntries}) {
            for (const std::string& path : *written) {
                if (progress_.Cancelled())
                    return false;
                Note(RemoveWrittenFile(Trusted(path), path), path);
                progress_.Step();
            }
        }
        std::vector<std::string> folders = record_.folders;
        std::stable_sort(folders.begin(), folders.end(),
                         [](const auto& a, const auto& b) { return Depth(a) > Depth(b); });
        for (const std::string& folder : folders) {
            if (progress_.Cancelled())
                return false;
            Note(RemoveEmptyFolder(Trusted(folder), folder), folder);
            progress_.Step();
        }
        return true;
    }

    // The uninstall entry and the uninstaller, the way back into this removal; false once
    // cancelled.
    bool RemoveWayIn() {
        for (const std::string* path : {&record_.uninstallEntry, &record_.uninstaller}) {
            if (progress_.Cancelled())
                return false;
            if (!path->empty())
                Note(RemoveWrittenFile(Trusted(*path), *path), *path);
            progress_.Step();
        }
        return true;
    }

    std::string Trusted(const std::string& path) const { return TrustedFolderOf(path, named_); }

    void Note(const ItemOutcome& item, const std::string& path) {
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
            fs::FolderWalk walk = fs::OpenFolderBelow(Trusted(folder), folder);
            if (walk.end != fs::WalkEnd::Opened)
                continue;
            if (auto synced = fs::sys::Fsync(walk.folder.Fd()); !synced.Ok())
                outcome_.failed.push_back(
                    {fs::WinErrorFromErrno(synced.Errno(), fs::IoStep::Write), folder});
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
    const std::set<std::string> named_;
    std::set<std::string> touched_;
    UninstallOutcome outcome_;
};

bool NoRecord(uint32_t error) {
    return error == fs::ERROR_FILE_NOT_FOUND || error == fs::ERROR_PATH_NOT_FOUND;
}

// A folder of records without its record is no product: an uninstall killed between
// removing the record and its folder leaves one. It goes here when it is empty, unless
// another run holds it (an install that has not written its record yet).
void RemoveFolderLeftEmpty(const std::string& product) {
    fs::FolderLocks locks;
    if (locks.Lock(fs::HostPath{record::ProductLockFolder(product)}) == fs::ERROR_SUCCESS)
        fs::sys::Rmdir(record::ProductFolder(product));
}

UninstallOutcome Unloaded(const record::LoadedRecord& loaded, const std::string& product) {
    UninstallOutcome outcome;
    if (NoRecord(loaded.error)) {
        RemoveFolderLeftEmpty(product);
        outcome.end = End::NotInstalled;
        return outcome;
    }
    outcome.end = End::Unreadable;
    outcome.error = loaded.error;
    outcome.path = record::RecordFile(product);
    outcome.problem = loaded.problem;
    return outcome;
}

} // namespace

std::optional<UninstallOutcome> RecordRefusal(const std::string& product) {
    if (const auto loaded = record::LoadRecord(product); !loaded.record)
        return Unloaded(loaded, product);
    return std::nullopt;
}

UninstallOutcome Uninstall(const std::string& product, UninstallProgress& progress) {
    if (auto refusal = RecordRefusal(product))
        return *refusal;
    fs::FolderLocks locks;
    const std::string lockFolder = record::ProductLockFolder(product);
    if (locks.Lock(fs::HostPath{lockFolder}) == fs::ERROR_SHARING_VIOLATION) {
        UninstallOutcome busy;
        busy.end = End::Busy;
        busy.path = lockFolder;
        return busy;
    }
    // Read again under the lock: an install that ended meanwhile may have added to it.
    const auto loaded = record::LoadRecord(product);
    if (!loaded.record)
        return Unloaded(loaded, product);
    Removal removal(*loaded.record, progress);
    return removal.Run();
}

} // namespace setup::uninstall
