#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::record {

// One file an install put in place or wrote, as it was when that install ended.
struct InstalledFile {
    std::string path; // the host path
    uint64_t size = 0;
    // The content hash: its name, a colon, its digest in hex; or for a file moved by name,
    // its identity (see file_identity.h).
    std::string hash;
    // Installed into the system folder, where products share files: such a file goes only
    // with the last product whose record lists it.
    bool shared = false;

    friend bool operator==(const InstalledFile&, const InstalledFile&) = default;
};

// What the installs of one product made, for the user who ran them: everything an uninstall
// may remove, and nothing else. Paths are host paths.
struct InstallRecord {
    std::string product; // the product's name as shown, in UTF-8
    // What the last install run said of itself, for people to read: the list's line after
    // the product's name (its version text, in UTF-8), the destination folder (a host path)
    // and when the run began (UTC, as "2026-12-18T01:24:13Z"). Each may be empty: a record
    // of an earlier version holds none of them.
    std::string version;
    std::string destination;
    std::string installed;
    std::string uninstaller;                // the copy of setup that the uninstall entry runs
    InstalledFile uninstallEntry;           // the menu entry "Uninstall " + product
    std::vector<std::string> folders;       // made by the installs, each after its parent
    std::vector<InstalledFile> files;       // in the order they were installed
    std::vector<InstalledFile> shortcuts;   // the .lnk files written
    std::vector<InstalledFile> menuEntries; // the menu entries written beside them

    friend bool operator==(const InstallRecord&, const InstallRecord&) = default;
};

// A record as text, and back. The record is a journal, written as the run goes: the run
// starts it whole, then appends a line for each item as the item is put in place, and at
// its end writes it whole again with an end mark. The first line names the format and its
// version; each line after it holds one item: a keyword, its fields, and a path or name
// last, which runs to the end of the line. Bytes that would break a line ('%', control
// characters) are written as '%' and two hex digits, so any file name fits and nothing
// else changes.
//
//   setup-install-record 4
//   product NAME
//   version TEXT                   (the list's version line; absent when empty)
//   destination PATH               (the destination folder; absent when unknown)
//   installed DATE                 (when the run began, YYYY-MM-DDTHH:MM:SSZ)
//   uninstaller PATH
//   uninstall-entry SIZE HASH PATH
//   folder PATH
//   file SIZE HASH PATH            (shared-file for one of the system folder)
//   shortcut SIZE HASH PATH
//   menu-entry SIZE HASH PATH
//   end                            (the run that wrote it finished)
//
// HASH is a content hash (see ContentHasher), or for a file moved by name its identity
// (see file_identity.h). A later line for a path already listed replaces the earlier one,
// in its place; a folder listed again stays where it was first listed. A journal without
// its end mark is the record of a run that was killed: it is read the same way, and a last
// line without its line end, cut short as it was written, is passed over. Nothing may
// follow the end mark.
//
// A journal of version 3, the same without version, destination and date, is read as well,
// and so is a record of version 2 (written whole, with no end mark), and one of
// version 1: its shortcuts and entries carry no size and hash, so an uninstall cannot tell
// them unchanged and keeps them. Such an item, written again (as the journal of a run over
// that install starts), has the size 0 and an empty HASH: two blanks before its path.
std::string FormatRecord(const InstallRecord& record);
// The record as a journal starts: its items, without the end mark.
std::string FormatJournalStart(const InstallRecord& record);

// The line a journal appends for one item, its line end included.
enum class ItemKind { File, Shortcut, MenuEntry };
std::string ItemLine(ItemKind kind, const InstalledFile& item);
std::string FolderLine(const std::string& folder);

// The record `text` holds, or why it holds none (a line that is not the format's, or a
// version this program does not know) in `problem`. `finished`, when given, tells whether
// the run that wrote the record finished (a record of an earlier version always did).
[[nodiscard]] std::optional<InstallRecord> ParseRecord(std::string_view text, std::string& problem,
                                                       bool* finished = nullptr);

// The escapes used for the record's paths and names, apart for their tests.
std::string EscapeField(std::string_view bytes);
[[nodiscard]] std::optional<std::string> UnescapeField(std::string_view field);

// The time `when` in the record's form of a date, in UTC.
std::string RecordDate(std::time_t when);
// Whether `date` has the record's form of a date, "YYYY-MM-DDTHH:MM:SSZ".
bool IsRecordDate(std::string_view date);

} // namespace setup::record
