#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// Everything the installer's windows share, in one place. The program entry owns the one
// instance; tests make their own.
struct InstallerState {
    std::string SetupDir;     // the installer's own folder, Windows form, ending in "\"
    std::string ProductName;  // product line of Setup.lst
    double RequiredBytes = 0; // space line of Setup.lst
    std::string InstallDir;   // destination folder
    char DriveLetter = 0;     // first character of the destination path
    int32_t DriveNumber = 0;  // upper-cased DriveLetter minus 64; 0 is the current drive
    int PageIndex = 0;        // wizard page, 0 to 4
    bool CopyAborted = false; // the install run must stop
    // The folders this setup made (the destination's missing levels, the Start Menu
    // folder's), as host paths in the order made: the install's record lists them.
    std::vector<std::string> FoldersMade;
};

// Sets DriveLetter to the first character of `destination` and DriveNumber from it. An
// empty text gives the letter NUL, whose number (-64) names no drive.
void SetDestinationDrive(InstallerState& state, const std::string& destination);

} // namespace setup
