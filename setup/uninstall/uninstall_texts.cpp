/*
 * Words what an uninstall asks and reports, for its boxes, its error lines and its log. Single
 * items get one line each from KeptLine, FailedLine and ItemDoneLine, while EndText puts such
 * items under a heading as a shortened list. The functions only build strings from the outcome
 * they are given, so the caller must pick the one that fits its end.
 */
#include "setup/uninstall/uninstall_texts.h"

#include "setup/shared_run.h"

namespace setup::uninstall {
namespace {

// Each text starts with a small letter, since it follows "kept, " in KeptLine; EndText relies on
// that when it raises the first letter.
const char* ReasonText(KeptReason reason) {
    switch (reason) {
    case KeptReason::Changed:
        return "changed since it was installed";
    case KeptReason::NotEmpty:
        return "not empty";
    case KeptReason::NotAFile:
        return "no longer a regular file";
    case KeptReason::NotAFolder:
        return "no longer a folder";
    case KeptReason::ThroughLink:
        return "a folder on its way is now a link";
    case KeptReason::NotAPlainPath:
        return "not a plain absolute path";
    case KeptReason::OutOfPlace:
        return "not where an install writes it";
    }
    // Reached only with a value that none of the cases names.
    return "";
}

std::string RestartText(const std::string& product) {
    return "ReStart The Uninstall To Remove The Rest Of " + product + ".";
}

// Up to `listed` lines, one a line, and how many more there are.
template <typename Item, typename Line>
std::string Listed(const std::vector<Item>& items, size_t listed, Line line) {
    // Each line brings its own leading newline, so the result can be appended straight to a
    // heading, and no items give an empty string.
    std::string text;
    for (size_t i = 0; i < items.size() && i < listed; ++i)
        text += "\n" + line(items[i]);
    // With 23 items and `listed` 20, twenty lines are followed by "... And 3 More"; with exactly
    // 20 there is no such line.
    if (items.size() > listed)
        text += "\n... And " + std::to_string(items.size() - listed) + " More";
    return text;
}

} // namespace

std::string KeptReasonText(KeptReason reason) {
    return ReasonText(reason);
}

std::string ConfirmRemoveText(const std::string& product) {
    return "Remove " + product + " and all of its components?";
}

std::string RefusedText(const std::string& product, const UninstallOutcome& outcome) {
    if (outcome.end == UninstallOutcome::End::NotInstalled)
        return "Product Not Installed: " + product;
    if (outcome.end == UninstallOutcome::End::Busy)
        return kAnotherInstallRunning + outcome.path;
    if (outcome.end == UninstallOutcome::End::FolderMissing)
        return "Folder Not Found: " + outcome.path + ". Nothing Of " + product +
               " Was Removed; Its Record Is Kept.";
    // What is left is taken as Unreadable, the end that fills error, path and problem. Removed,
    // Failed and Cancelled must not be passed, as they would be worded as a read error.
    std::string text = "Error (" + std::to_string(outcome.error) +
                       ") Could Not Read Install Record: " + outcome.path;
    if (!outcome.problem.empty())
        text += " (" + outcome.problem + ")";
    return text;
}

std::string KeptLine(const KeptItem& item) {
    return std::string("kept, ") + ReasonText(item.reason) + ": " + item.path;
}

std::string FailedLine(const FailedItem& item) {
    return "Error (" + std::to_string(item.error) + ") Could Not Remove: " + item.path;
}

std::string ItemDoneLine(const std::string& path, const ItemOutcome& outcome) {
    switch (outcome.end) {
    case ItemOutcome::End::Removed:
        return "removed: " + path;
    case ItemOutcome::End::Gone:
        return "gone already: " + path;
    case ItemOutcome::End::Kept:
        return KeptLine({outcome.reason, path});
    case ItemOutcome::End::Failed:
        break;
    }
    // Failed leaves the switch to end here, so the function returns a line on every path.
    return FailedLine({outcome.error, path});
}

std::string EndText(const std::string& product, const UninstallOutcome& outcome, size_t listed) {
    using End = UninstallOutcome::End;
    // Cancelled and Failed are settled first, so kept items are named only when the record itself
    // is gone.
    if (outcome.end == End::Cancelled)
        return "Uninstall Cancelled! " + RestartText(product);
    if (outcome.end == End::Failed)
        return FailedEndText(product) + Listed(outcome.failed, listed, FailedLine);
    if (outcome.kept.empty())
        return "Uninstall Complete! " + product + " Was Removed.";
    return "Uninstall Complete! " + product + " Was Removed; These Were Kept:" +
           Listed(outcome.kept, listed, [](const KeptItem& item) {
               std::string line = std::string(ReasonText(item.reason)) + ": " + item.path;
               // Raises an ASCII small letter: 'c' is 99, and 99 - 97 + 65 gives 67, 'C', so the
               // line reads "Changed since it was installed: PATH".
               line[0] = static_cast<char>(line[0] - 'a' + 'A');
               return line;
           });
}

std::string FailedEndText(const std::string& product) {
    return "Uninstall Failed! " + RestartText(product);
}

} // namespace setup::uninstall
