#pragma once

#include "setup/uninstall/item_removal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setup::uninstall {

struct KeptItem {
    KeptReason reason;
    std::string path;
};

struct FailedItem {
    uint32_t error; // the Windows code
    std::string path;
};

// What the uninstall tells its window while it removes, and asks of it.
class UninstallProgress {
public:
    virtual ~UninstallProgress() = default;
    // The removal is about to take `steps` steps, one per item of the record.
    virtual void Begin(int /*steps*/) {}
    virtual void Step() {}
    // Asked before each item: whether the user has cancelled. A window serves its messages
    // here.
    virtual bool Cancelled() { return false; }
    // What became of the item at `path`, told once it is done with, before the next.
    virtual void ItemDone(const std::string& /*path*/, const ItemOutcome& /*outcome*/) {}
};

struct UninstallOutcome {
    enum class End {
        NotInstalled,  // the user has no record of the product
        Unreadable,    // its record cannot be read: `error`, `path` and `problem` say why
        Busy,          // another install or uninstall of it runs: `path` is the locked folder
        FolderMissing, // a folder its items rely on is missing (a disk not mounted): `path`
        Removed,       // everything of the record is gone but what `kept` names
        Failed,        // items could not be removed (`failed`); the record stays
        Cancelled,     // the user stopped it; the record stays, so a rerun completes it
    };
    End end = End::NotInstalled;
    std::string path;
    uint32_t error = 0;
    std::string problem;
    std::vector<KeptItem> kept;
    std::vector<FailedItem> failed;
};

// Why the uninstall of `product` cannot start, read before anything is asked under the
// product's lock: Busy, NotInstalled or Unreadable; nothing when its record reads. A folder of the
// product's records left empty (by a run killed just before its end) is removed then.
std::optional<UninstallOutcome> RecordRefusal(const std::string& product);

// Removes what the installs of `product` made, as their record lists it, and nothing else:
// first the files still as they were installed (a file that another product's record lists
// as well stays, for that product), then the shortcuts and menu entries still as written
// and where an install writes them, then
// the folders the installs made, deepest first, each only when empty; then the uninstall
// entry, the uninstaller and last the record. What is gone already is skipped, so a run
// that was stopped or killed at any point is completed by the next; but when a folder the
// items lie in is missing altogether (see MissingFolder), nothing is removed. Takes the
// product's lock before it reads the record, and holds it for the whole removal. The record
// is used only when it and its folders are the user's own and no one else may write them.
UninstallOutcome Uninstall(const std::string& product, UninstallProgress& progress);

} // namespace setup::uninstall
