#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A freedesktop desktop entry: what a Linux desktop's application menu shows for an
// installed file. Paths are host paths.
struct DesktopEntry {
    enum class Kind {
        Application, // starts `target` as a program, in `workingFolder`
        Link,        // opens `target` as a document, through a file:// URL
    };
    Kind kind = Kind::Application;
    std::string name; // the menu's text
    std::string target;
    std::string workingFolder;               // where an application starts
    std::string icon;                        // an icon file, or empty for none
    std::vector<std::string> arguments = {}; // given to an application after its path
};

// Application for a regular file that may be executed, Link for anything else: a
// document, or a file that is not there.
DesktopEntry::Kind KindOfTarget(const std::filesystem::path& target);

// The text of the entry's file, in UTF-8. The name is written as the programs show it
// (bytes that are not UTF-8 as their Windows-1252 characters); paths keep their bytes
// whatever their code page, except an icon's, which is left out when it is not UTF-8.
// `error` is set instead, to 87 (invalid parameter), when a value holds a control character.
struct DesktopEntryText {
    uint32_t error = 0;
    std::string text;
};
DesktopEntryText EncodeDesktopEntry(const DesktopEntry& entry);

// The file name for the entry of `target` in `maker`'s product `product`:
// "maker-product-target.desktop" in lower case, where every byte but a-z, 0-9 and "."
// is written as "_" and two hex digits; a part that would pass 72 bytes so is cut and ends
// in "~" and 16 hex digits of the hash of the whole part, which keeps the name within a
// file system's limit. Distinct names thus give distinct files, and the same names
// (ignoring ASCII case, as Windows names do) the same file, which a later install
// replaces.
std::string DesktopEntryFileName(std::string_view maker, std::string_view product,
                                 std::string_view target);

// The file name for the entry that uninstalls `maker`'s product `product`:
// "maker-product--uninstall.desktop", its parts written as above. No entry of a target has
// it, since a part never holds a "-" of its own.
std::string UninstallEntryFileName(std::string_view maker, std::string_view product);

// Where the menu entries of installed programs live: "applications" in the user's data
// folder, or in /usr/local/share for an install for all users (see plat::fs::MenuEntriesHome).
std::filesystem::path ApplicationsFolder();

// Writes the entry to `file`, making its folder first when it is missing, and replacing
// any file of that name whole (a link at the name gives way to it), readable by every user.
// Gives 0 or the Windows error code of what failed.
[[nodiscard]] uint32_t SaveDesktopEntry(const DesktopEntry& entry,
                                        const std::filesystem::path& file);

} // namespace plat
