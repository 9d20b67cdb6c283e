#pragma once

#include "platform/fs/drive_map.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The drives of this process: the drive map in force, the current drive and a current
// folder per drive, and the turning of Windows paths into host paths against the disk.
namespace plat::fs {

// The map in force. On first use it comes from OLVANE_DRIVES or, without that variable,
// is the default: C: is "drive_c" in the maker's folder under the user's data folder
// (created with WINDOWS\SYSTEM inside), Z: is "/".
const DriveMap& Drives();

// Puts `map` in force and starts afresh: the current drive becomes the one that holds the
// process's working folder (else C:), and no other drive remembers a folder.
void UseDriveMap(DriveMap map);
// Reads OLVANE_DRIVES (or builds the default map) again and puts the result in force.
void ReloadDriveMap();

// A program's first step: reads OLVANE_DRIVES, when it is set, and tells whether it holds
// a usable map. A bad pair is written to `errors` as one line naming it and the expected
// form, and the result is false; the program then ends with status 2. Nothing is put in
// force and nothing is made on disk.
bool CheckDriveMapVariable(std::ostream& errors);

// Puts a map in force for its lifetime and then restores the previous map together with
// the current drive and folders, so a test leaves nothing behind.
class ScopedDriveMap {
public:
    explicit ScopedDriveMap(std::string_view pairs);
    explicit ScopedDriveMap(DriveMap map);
    ~ScopedDriveMap();
    ScopedDriveMap(const ScopedDriveMap&) = delete;
    ScopedDriveMap& operator=(const ScopedDriveMap&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// The default drive map for a user data folder: C: in `dataHome`/Olvane/drive_c, Z: "/".
// Creates the C: folder with WINDOWS and WINDOWS/SYSTEM inside when they are missing.
DriveMap DefaultDriveMap(const std::string& dataHome);
// The same map, making nothing.
DriveMap DefaultDriveLetters(const std::string& dataHome);
// The folders DefaultDriveMap would make for `dataHome`, parents first; none when all are there.
std::vector<std::string> DefaultDriveFoldersMissing(const std::string& dataHome);
// Puts the environment's map in force as ReloadDriveMap does, but makes none of the default
// map's folders, for a run that must write nothing: gives those it would have made.
std::vector<std::string> UseDriveMapUnmade();

char CurrentDrive();

// "C:\" or "C:\a\b": the current folder of the current drive.
std::string GetCurrentDirectory();
// Enters a folder; "X:" alone enters drive X's remembered folder. On failure returns
// false and sets the last error: 3 for an unmapped drive or a missing folder on the way,
// 2 for a missing last folder, 267 for a file, 123 for a name Windows refuses.
[[nodiscard]] bool SetCurrentDirectory(std::string_view winPath);

// A Windows path turned into a host path. Existing components are matched ignoring ASCII
// case (an exact match first, else the lowest in byte order of the names that differ only
// in case: see MatchInFolder); the rest are taken as written. `error` is 3 when the drive
// is not mapped and 123 when a component has a name Windows refuses (see IsRefusedName);
// the host path is then empty.
struct Resolution {
    uint32_t error = 0;
    std::string host;
};
Resolution ResolveWinPath(std::string_view winPath);

// The first steps of a resolution, which need no disk: the host folder of the path's drive
// and the path's components below it, made absolute by the current drive and folder and
// with "." and ".." applied. `error` as for Resolution.
struct HostLocation {
    uint32_t error = 0;
    std::string root;
    std::vector<std::string> components;
};
HostLocation LocateWinPath(std::string_view winPath);

// The Windows form of a host path by the map in force, or nothing outside every drive.
[[nodiscard]] std::optional<std::string> HostToWinPath(std::string_view hostPath);

} // namespace plat::fs
