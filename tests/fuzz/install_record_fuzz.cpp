// Feeds arbitrary bytes to the install record's reader, and drives its writer and the
// journal's lines with the records that come out, checking that every record read formats
// back to text that reads the same, and that a journal cut short anywhere reads as the
// record of the lines that were whole.
#include "setup/record/install_record.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using setup::record::InstalledFile;
using setup::record::InstallRecord;
using setup::record::ItemKind;

InstallRecord ReadBack(const std::string& text, bool expectFinished) {
    std::string problem;
    bool finished = !expectFinished;
    auto record = setup::record::ParseRecord(text, problem, &finished);
    if (!record || finished != expectFinished)
        std::abort();
    return *record;
}

// A later line for a path already listed replaces the earlier one in its place.
void Listed(std::vector<InstalledFile>& items, const InstalledFile& item) {
    for (InstalledFile& listed : items)
        if (listed.path == item.path) {
            listed = item;
            return;
        }
    items.push_back(item);
}

// One line a journal appends, and what it does to the record.
struct JournalLine {
    std::string text;
    ItemKind kind;
    InstalledFile item;
    bool folder = false;
};

void Apply(InstallRecord& record, const JournalLine& line) {
    if (line.folder) {
        for (const std::string& folder : record.folders)
            if (folder == line.item.path)
                return;
        record.folders.push_back(line.item.path);
        return;
    }
    switch (line.kind) {
    case ItemKind::File:
        Listed(record.files, line.item);
        break;
    case ItemKind::Shortcut:
        Listed(record.shortcuts, line.item);
        break;
    case ItemKind::MenuEntry:
        Listed(record.menuEntries, line.item);
        break;
    }
}

// The record's items after the first half of each list, taken away and appended again as
// the journal's lines, in an order the input's length picks.
std::vector<JournalLine> SplitOff(InstallRecord& start, size_t pick) {
    std::vector<JournalLine> lines;
    auto take = [&](std::vector<InstalledFile>& items, ItemKind kind) {
        const size_t keep = items.size() / 2;
        for (size_t i = keep; i < items.size(); ++i)
            lines.push_back({setup::record::ItemLine(kind, items[i]), kind, items[i]});
        items.resize(keep);
    };
    take(start.files, ItemKind::File);
    take(start.shortcuts, ItemKind::Shortcut);
    take(start.menuEntries, ItemKind::MenuEntry);
    const size_t keptFolders = start.folders.size() / 2;
    for (size_t i = keptFolders; i < start.folders.size(); ++i)
        lines.push_back({setup::record::FolderLine(start.folders[i]), ItemKind::File,
                         InstalledFile{start.folders[i], 0, {}, false}, true});
    start.folders.resize(keptFolders);
    if (!lines.empty())
        std::swap(lines[pick % lines.size()], lines.back());
    return lines;
}

// The journal of `record` as a run writes it reads as its start with every line applied;
// killed `cut` bytes into its lines, as the start with every whole line applied, unfinished.
void CheckJournal(const InstallRecord& record, size_t cut) {
    InstallRecord start = record;
    std::vector<JournalLine> lines = SplitOff(start, cut);
    std::string journal = setup::record::FormatJournalStart(start);
    const size_t startSize = journal.size();
    for (const JournalLine& line : lines)
        journal += line.text;
    const size_t kept = startSize + cut % (journal.size() - startSize + 1);
    InstallRecord whole = start;
    InstallRecord cutShort = start;
    size_t at = startSize;
    for (const JournalLine& line : lines) {
        at += line.text.size();
        Apply(whole, line);
        if (at <= kept)
            Apply(cutShort, line);
    }
    if (ReadBack(journal.substr(0, kept), false) != cutShort ||
        ReadBack(journal + "end\n", true) != whole)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto record = setup::record::ParseRecord(text, problem);
    if (!record) {
        if (problem.empty())
            std::abort();
        return 0;
    }
    const std::string formatted = setup::record::FormatRecord(*record);
    if (ReadBack(formatted, true) != *record)
        std::abort();
    if (setup::record::FormatRecord(ReadBack(formatted, true)) != formatted)
        std::abort();
    CheckJournal(*record, size);
    return 0;
}
