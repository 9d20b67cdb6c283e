#pragma once

#include "setup/installer_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace setup {

// The free bytes of drive `driveNumber` (1 is A:, 3 is C:, 0 the current drive), or -1
// when the system cannot tell.
int64_t DriveFreeBytes(int32_t driveNumber);

// The 1-based position of the first forbidden thing in a path, searching in turn for a
// doubled backslash, "?", "/", a double quote, "<", ">" and "|"; 0 when there is none.
int FindInvalidPathChar(std::string_view path);
// The warning for a forbidden thing at `position` of a typed destination.
std::string InvalidPathCharText(int position);

// Enters drive DriveLetter; on failure warns that the drive does not exist.
bool CheckDriveExists(const InstallerState& state);

// True when drive DriveNumber has more than RequiredBytes free; otherwise shows how much
// is needed and found, and gives false.
bool CheckFreeSpace(const InstallerState& state);

// True when `folder` can be entered. Otherwise asks whether to create InstallDir: No gives
// false; Yes creates it with every missing parent (adding each to FoldersMade), runs
// `refreshChooser` (the destination chooser re-reads its folder list), and gives true even
// when the creation failed, which the copy will then report.
bool ConfirmCreateDir(InstallerState& state, const std::string& folder,
                      const std::function<void()>& refreshChooser);

} // namespace setup
