#pragma once

#include "platform/fs/text_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

inline constexpr const char* kListFileName = "Setup.lst";
inline constexpr const char* kListReadError = "Error Reading Setup.Lst File, Setup Aborted";

// The list error of an installer whose folder `hostFolder` (as it lies on this machine) has
// no faithful Windows name: it names the folder and says why, since the list is never read
// through a name that means another folder.
std::string NoWindowsNameError(const std::string& hostFolder);
inline constexpr size_t kMaxFolderSpec = 254;

// One entry line cut into its four fields.
struct ListEntry {
    std::string SourceName;
    std::string TargetName;
    std::string ShortcutFlag; // one character or empty; "1" asks for a shortcut
    std::string FolderSpec;   // folder code, then an explicit folder; at most 254 characters

    bool operator==(const ListEntry&) const = default;
};

// Cuts a line at its first three commas: source, target, flag field, FolderSpec. A line
// with fewer commas fills the later fields from what is left (see the tests for the rules
// in full).
ListEntry ParseEntryLine(std::string_view line);

// The target folder that a FolderSpec names: "0" the destination, "1" "c:\windows\",
// "2" "c:\windows\system\", any other code character an explicit folder (the rest of the
// FolderSpec, trimmed, with a backslash appended). Nothing for an empty FolderSpec or an explicit
// folder that is blank.
[[nodiscard]] std::optional<std::string> ResolveTargetFolder(std::string_view folderSpec,
                                                             std::string_view installDir);

// The head of the list: what the installer needs before any entry.
struct ListHead {
    std::string ProductName;
    // The line after the product's name, which the install does not use; lists name the
    // product's version there ("Olvane hostprobe 1.05"), which the install record keeps.
    std::string VersionLine;
    double RequiredBytes = 0;
};

// The progress count for a count line's value: 0 or less counts as 2.
int32_t EffectiveFileCount(int32_t fileCount);
// The progress bar's maximum for a count line's value: 4 × its effective count, computed
// without overflow and held to the largest maximum the bar takes.
int32_t ProgressMaximum(int32_t fileCount);

// One line of the entry part, as the reader hands it over.
struct EntryLine {
    enum class Kind {
        Empty,   // no characters at all: skipped
        Entry,   // a usable entry
        Invalid, // no folder can be derived from it: reported by the caller and skipped
    };
    Kind kind = Kind::Empty;
    std::string text;
    ListEntry entry;
    uint32_t readError = 0; // a failed read: `text` holds what was read before it
};

// Reads Setup.lst from the top. Head lines are read checked (a device failure raises
// plat::EInOutError); entry lines report a failed read in the line instead.
class ListFileReader {
public:
    // Opens `setupDir` + "Setup.lst"; false when it cannot be opened.
    [[nodiscard]] bool Open(const std::string& setupDir);
    // Comment lines, product line, second line, space line.
    ListHead ReadHead();
    // The count line, read strictly: raises plat::EConvertError naming the text when it is
    // not wholly an integer (an empty line or a trailing blank included).
    int32_t ReadCount();
    bool AtEnd();
    EntryLine ReadEntry();
    void Close();

private:
    plat::fs::TextFile file_;
};

// The start-up reader: the head of `setupDir` + "Setup.lst", then the file is closed.
// Nothing when the file cannot be opened.
[[nodiscard]] std::optional<ListHead> ReadListHead(const std::string& setupDir);

} // namespace setup
