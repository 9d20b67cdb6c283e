/*
 * Holds the drive map, the current drive and the current folders in one state for the whole
 * process, and resolves Windows paths against it. Current() builds that state on first use, from
 * the environment or the default map. A path is parsed, checked for refused names, made absolute
 * by AbsoluteComponents and looked up in the map; ResolveWinPath and SetCurrentDirectory then
 * match it against the disk. The process's own working folder is read when a state is built, but
 * is not changed here.
 */
#include "platform/fs/drives.h"

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/fs/data_home.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"
#include "platform/fs/system_folders.h"
#include "platform/fs/win_path.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat::fs {
namespace {

// The current drive when the working folder lies on none of the drives.
constexpr char kFallbackDrive = 'C';

// A drive without an entry in currentFolders, or with an empty one, is at its root.
struct DriveState {
    DriveMap map;
    char currentDrive = kFallbackDrive;
    std::map<char, std::vector<std::string>> currentFolders;
};

// Empty means not set up yet, a condition that ScopedDriveMap can save and restore too.
std::optional<DriveState>& State() {
    static std::optional<DriveState> state;
    return state;
}

DriveMap MapFromEnvironment() {
    if (const char* pairs = std::getenv("OLVANE_DRIVES"))
        return ParseDriveMap(pairs);
    return DefaultDriveMap(DriveHome());
}

// With C=/srv/c and the working folder /srv/c/a, the state starts on C: with the folder {"a"}.
// When the working folder can't be read or lies outside the map, C: is current even if the map has
// no C:.
DriveState FreshState(DriveMap map) {
    DriveState state;
    state.map = std::move(map);
    auto cwd = sys::GetCwd();
    auto location = cwd.Ok() ? LocateOnDrives(state.map, cwd.Value()) : std::nullopt;
    if (location) {
        state.currentDrive = location->drive;
        state.currentFolders[location->drive] = location->components;
    }
    return state;
}

// A bad OLVANE_DRIVES throws before the assignment, so the state stays empty and the next call
// tries again. With the default map, the first call may make folders on disk.
DriveState& Current() {
    if (!State())
        State() = FreshState(MapFromEnvironment());
    return *State();
}

struct DrivePath {
    char drive;
    std::vector<std::string> components;
};

// "D:a" starts from D's remembered folder, "\a" from the root of the current drive. `base` is a
// copy, so resolving a path does not move the current folder. The drive may be unmapped: callers
// must look it up in the map.
DrivePath AbsoluteComponents(const ParsedWinPath& parsed) {
    DriveState& state = Current();
    char drive = parsed.drive ? parsed.drive : state.currentDrive;
    std::vector<std::string> base;
    if (!parsed.rooted)
        base = state.currentFolders[drive];
    return {drive, ApplyComponents(std::move(base), parsed.components)};
}

} // namespace

// The reference points into the shared state: putting another map in force changes what it shows,
// and restoring an empty state ends it. Copy the map to keep it.
const DriveMap& Drives() {
    return Current().map;
}

void UseDriveMap(DriveMap map) {
    State() = FreshState(std::move(map));
}

void ReloadDriveMap() {
    UseDriveMap(MapFromEnvironment());
}

// A variable that is set but empty passes: it gives a map without drives, not the default one.
bool CheckDriveMapVariable(std::ostream& errors) {
    try {
        if (const char* pairs = std::getenv("OLVANE_DRIVES"))
            ParseDriveMap(pairs);
        return true;
    } catch (const Exception& bad) {
        errors << bad.what() << '\n';
        return false;
    }
}

struct ScopedDriveMap::Saved {
    std::optional<DriveState> state;
};

// The pairs are parsed before anything is saved or replaced, so a bad pair throws with the old map
// still in force.
ScopedDriveMap::ScopedDriveMap(std::string_view pairs) : ScopedDriveMap(ParseDriveMap(pairs)) {}

// The state is copied as it stands, without calling Current(): if it was empty, the destructor
// empties it again and the next use reads the environment afresh. Nested scopes must end in
// reverse order, or an older state is restored over a newer one.
ScopedDriveMap::ScopedDriveMap(DriveMap map) : saved_(std::make_unique<Saved>(Saved{State()})) {
    UseDriveMap(std::move(map));
}

ScopedDriveMap::~ScopedDriveMap() {
    State() = std::move(saved_->state);
}

DriveMap DefaultDriveMap(const std::string& dataHome) {
    // Each level is made in turn; one that exists already is fine. A folder that cannot be
    // made leaves C: mapped to a missing folder, which every use of C: then reports.
    for (const std::string& folder : DefaultDriveFoldersMissing(dataHome))
        sys::Mkdir(folder, 0755);
    return DefaultDriveLetters(dataHome);
}

DriveMap DefaultDriveLetters(const std::string& dataHome) {
    return DriveMap{{'C', dataHome + "/Olvane/drive_c"}, {'Z', "/"}};
}

std::vector<std::string> DefaultDriveFoldersMissing(const std::string& dataHome) {
    std::vector<std::string> missing;
    std::string folder;
    for (const auto& component : HostComponents(dataHome + "/Olvane/drive_c/WINDOWS/SYSTEM")) {
        folder += "/" + component;
        // Below the first missing folder nothing can exist, so the disk is not asked again. If
        // only "Olvane" and what lies under it are missing, the list has four folders, in the
        // order Mkdir needs.
        if (!missing.empty() || !sys::Stat(folder).Ok())
            missing.push_back(folder);
    }
    return missing;
}

std::vector<std::string> UseDriveMapUnmade() {
    if (std::getenv("OLVANE_DRIVES")) {
        ReloadDriveMap();
        return {};
    }
    // ReloadDriveMap would make the default folders here, so the letters are put in force
    // directly.
    UseDriveMap(DefaultDriveLetters(DriveHome()));
    return DefaultDriveFoldersMissing(DriveHome());
}

char CurrentDrive() {
    return Current().currentDrive;
}

std::string GetCurrentDirectory() {
    DriveState& state = Current();
    return FormatWinPath(state.currentDrive, state.currentFolders[state.currentDrive]);
}

// Names are checked before the drive, so a refused name on an unmapped drive gives
// ERROR_INVALID_NAME.
HostLocation LocateWinPath(std::string_view winPath) {
    ParsedWinPath parsed = ParseWinPath(winPath);
    if (HasRefusedName(parsed))
        return {ERROR_INVALID_NAME, {}, {}};
    DrivePath path = AbsoluteComponents(parsed);
    const DriveMap& map = Current().map;
    auto root = map.find(path.drive);
    if (root == map.end())
        return {ERROR_PATH_NOT_FOUND, {}, {}};
    return {ERROR_SUCCESS, root->second, std::move(path.components)};
}

// Success does not mean that the file exists, only that its path could be formed.
Resolution ResolveWinPath(std::string_view winPath) {
    HostLocation located = LocateWinPath(winPath);
    if (located.error != ERROR_SUCCESS)
        return {located.error, {}};
    return {ERROR_SUCCESS, JoinHost(located.root, MatchOnDisk(located.root, located.components))};
}

// The state is changed only after every check has passed, so a failure leaves the current drive
// and folders as they were.
bool SetCurrentDirectory(std::string_view winPath) {
    ParsedWinPath parsed = ParseWinPath(winPath);
    if (HasRefusedName(parsed)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    DrivePath path = AbsoluteComponents(parsed);
    DriveState& state = Current();
    auto root = state.map.find(path.drive);
    if (winPath.empty() || root == state.map.end()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    auto matched = MatchOnDisk(root->second, path.components);
    std::string host = JoinHost(root->second, matched);
    auto info = sys::Stat(host);
    if (!info.Ok()) {
        SetLastError(ErrorForPath(info.Errno(), host));
        return false;
    }
    if (!S_ISDIR(info.Value().st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    // Being a folder is not enough: without search permission nothing inside it could be reached.
    if (auto access = sys::Access(host, X_OK); !access.Ok()) {
        SetLastError(WinErrorFromErrno(access.Errno()));
        return false;
    }
    state.currentDrive = path.drive;
    // The matched names are kept, so the current folder is later shown in the spelling found on
    // disk, not the one typed.
    state.currentFolders[path.drive] = std::move(matched);
    return true;
}

std::optional<std::string> HostToWinPath(std::string_view hostPath) {
    return plat::fs::HostToWinPath(Current().map, hostPath);
}

} // namespace plat::fs
