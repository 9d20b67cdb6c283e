/*
 * Checks an installed product against its record and reports each recorded item with a state. The
 * record is loaded first, and one that cannot be loaded ends the run with a refusal. Otherwise the
 * uninstaller's own item checks look at each item, their outcomes are translated into states, and
 * the lines are printed. The exit status then combines those states with whether the install
 * finished.
 */
#include "setup/admin/product_verify.h"

#include "platform/fs/error_codes.h"
#include "setup/admin/admin_status.h"
#include "setup/admin/product_list.h"
#include "setup/console_dialogs.h"
#include "setup/record/record_store.h"
#include "setup/uninstall/record_items.h"
#include "setup/uninstall/uninstall_texts.h"

#include <algorithm>
#include <ostream>

namespace setup::admin {
namespace {

namespace fs = plat::fs;
using State = VerifiedItem::State;
using uninstall::FoundItem;
using uninstall::ItemOutcome;

// An item without an outcome is as installed. The others translate what an uninstall would meet:
// Gone becomes missing, Kept becomes changed with its reason, and Failed with error 5 becomes
// unchecked with "Error (5)".
VerifiedItem Judged(std::string kind, const std::string& path, const FoundItem& found) {
    VerifiedItem item{State::Installed, std::move(kind), path, {}};
    if (!found.outcome)
        return item;
    switch (found.outcome->end) {
    case ItemOutcome::End::Gone:
        item.state = State::Missing;
        break;
    case ItemOutcome::End::Kept:
        item.state = State::Changed;
        item.why = uninstall::KeptReasonText(found.outcome->reason);
        break;
    case ItemOutcome::End::Failed:
    case ItemOutcome::End::Removed:
        item.state = State::Unchecked;
        item.why = "Error (" + std::to_string(found.outcome->error) + ")";
        break;
    }
    return item;
}

const char* StateText(State state) {
    switch (state) {
    case State::Installed:
        return "installed";
    case State::Changed:
        return "changed";
    case State::Missing:
        return "missing";
    case State::Unchecked:
        return "unchecked";
    }
    return "";
}

// Borrows the uninstaller's refusal text by filling in an outcome for it. An absent record returns
// 2, any other load error 1.
int Refused(const std::string& product, const record::LoadedRecord& loaded, std::ostream& errors) {
    uninstall::UninstallOutcome refusal;
    const bool none =
        loaded.error == fs::ERROR_FILE_NOT_FOUND || loaded.error == fs::ERROR_PATH_NOT_FOUND;
    refusal.end = none ? uninstall::UninstallOutcome::End::NotInstalled
                       : uninstall::UninstallOutcome::End::Unreadable;
    refusal.error = loaded.error;
    refusal.path = record::RecordFile(product);
    refusal.problem = loaded.problem;
    errors << ConsoleLine(uninstall::RefusedText(product, refusal)) << std::endl;
    return none ? kNoSuchProduct : kAdminFailed;
}

} // namespace

// The order of these blocks is the order of the printed lines, as nothing sorts them later.
std::vector<VerifiedItem> VerifyRecord(const record::InstallRecord& record) {
    const uninstall::RecordItems items(record);
    std::vector<VerifiedItem> verified;
    for (const record::InstalledFile& file : record.files)
        verified.push_back(
            Judged(file.shared ? "shared-file" : "file", file.path, items.File(file)));
    for (const record::InstalledFile& shortcut : record.shortcuts)
        verified.push_back(Judged("shortcut", shortcut.path, items.Shortcut(shortcut)));
    for (const record::InstalledFile& entry : record.menuEntries)
        verified.push_back(Judged("menu-entry", entry.path, items.MenuEntry(entry)));
    for (const std::string& folder : record.folders)
        verified.push_back(Judged("folder", folder, items.Folder(folder)));
    // An empty path gives no line at all, so it cannot count as a missing item.
    if (!record.uninstallEntry.path.empty())
        verified.push_back(
            Judged("uninstall-entry", record.uninstallEntry.path, items.UninstallEntry()));
    if (!record.uninstaller.empty())
        verified.push_back(Judged("uninstaller", record.uninstaller, items.Uninstaller()));
    return verified;
}

// An empty reason prints as "-": a missing file /opt/a gives the fields "missing", "file",
// "/opt/a" and "-".
std::string VerifyLine(const VerifiedItem& item) {
    return std::string(StateText(item.state)) + "\t" + ListField(item.kind) + "\t" +
           ListField(item.path) + "\t" + ListField(item.why);
}

int VerifyProduct(const std::string& product, std::ostream& out, std::ostream& errors) {
    const record::LoadedRecord loaded = record::LoadRecord(product);
    if (!loaded.record)
        return Refused(product, loaded, errors);
    const std::vector<VerifiedItem> items = VerifyRecord(*loaded.record);
    for (const VerifiedItem& item : items)
        out << VerifyLine(item) << "\n";
    out.flush();
    // The item lines are still printed for an unfinished install; this notice goes to `errors`.
    if (!loaded.finished)
        errors << ConsoleLine("Install Not Finished: " + product +
                              " (its last install was killed, or runs now)")
               << std::endl;
    // An unchecked item fails the product just as a changed or missing one does. With no items
    // this is true, and the finished flag alone decides.
    const bool asInstalled = std::all_of(items.begin(), items.end(), [](const VerifiedItem& item) {
        return item.state == State::Installed;
    });
    return asInstalled && loaded.finished ? kAdminDone : kAdminFailed;
}

} // namespace setup::admin
