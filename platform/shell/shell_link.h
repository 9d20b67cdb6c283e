#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plat {

// What a shortcut file says about the file it points at. Paths are in Windows form
// ("C:\Program Files\Tool\Tool.exe") as 8-bit text, read as the programs show such text:
// valid UTF-8 as such, any other byte as its Windows-1252 character.
struct ShellLink {
    std::string targetPath;
    std::string workingDirectory;
    // The target's attribute bits as the header records them; archive by default.
    uint32_t targetAttributes = 0x20;
};

// The bytes of a shell-link (.lnk) file for `link`: the header, the link information with
// the local target path in the Windows code page and in Unicode, and the working folder as
// Unicode string data.
std::vector<uint8_t> EncodeShellLink(const ShellLink& link);

// Writes the shortcut to `file` on the host, replacing any file of that name (a link at the
// name gives way to it). The new content appears whole or not at all, readable by every
// user. Gives 0 or the Windows error code of what failed.
[[nodiscard]] uint32_t SaveShellLink(const ShellLink& link, const std::filesystem::path& file);

} // namespace plat
