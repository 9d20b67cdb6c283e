#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// What `desktop-file-validate` (desktop-file-utils) says of a desktop entry file.
struct Validation {
    int exitCode = -1;
    std::string output; // empty for a file that passes without a remark
};

// Runs `desktop-file-validate` on `file`; nothing when the tool is not installed.
std::optional<Validation> ValidateDesktopFile(const std::filesystem::path& file);

// Whether GLib's `gio` (libglib2.0-bin), another reader of desktop entries, is installed.
bool GioInstalled();

// Starts the entry in `file` with `gio launch`, as a desktop's menu would, and gives its
// exit code (-1 when it did not run to its end).
int LaunchWithGio(const std::filesystem::path& file);

// Waits for a program started elsewhere to write `file` whole (up to its final line end),
// and gives its text; empty when that did not happen within half a minute.
std::string AwaitLines(const std::filesystem::path& file);

} // namespace testing_support
