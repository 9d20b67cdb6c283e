#pragma once

#include "setup/installer_state.h"
#include "setup/record/install_record.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace setup {

// A reinstall never destroys a file its user changed since the install that the product's
// record tells of: before its new copy comes, such a file is given a backup name in its own
// folder, its name followed by ".user-changed", or by ".user-changed.2", ".user-changed.3",
// and so on where that name is taken, so that an earlier backup is never replaced. The
// uninstall leaves a backup alone, as it lists no such name.
inline constexpr const char* kBackupSuffix = ".user-changed";
// Told of each file set aside, followed by its backup's path.
inline constexpr const char* kChangedFileKept = "File Changed Since Installed, Kept As: ";
// Why the run stops where a changed file cannot be set aside, followed by its path.
inline constexpr const char* kChangedFileNotKept = "Could Not Keep Changed File: ";

// What a reinstall finds at a target that an earlier install of its product wrote.
enum class InstalledState {
    Untouched, // as installed, or nothing the new copy would destroy (gone, a link, a file
               // with another name that keeps its bytes, or one recorded without a hash)
    Changed,   // a file of its own not as installed (other bytes, or for one recorded by its
               // identity, another identity), or one unreadable
};

InstalledState StateOf(const record::InstalledFile& installed);

// Gives the file at `host` the first free backup name beside it. The backup's host path, or
// the Windows code of the failure, nothing renamed.
struct SetAside {
    uint32_t error = 0;
    std::string backupHost;
};
SetAside SetAsideUnderFreeName(const std::string& host);

// The files of the product's record as the run found it, by their host paths.
using EarlierFiles = std::unordered_map<std::string, const record::InstalledFile*>;

// The run's check before each target is written, against the product's record as it was
// before the run.
class ChangedFiles {
public:
    ChangedFiles(InstallerState& state, const EarlierFiles& earlier)
        : state_(state), earlier_(earlier) {}

    // Sets `target` (a Windows path) aside when the record lists it and it has changed, and
    // says so in a box ("setup: " line without a display). Where it cannot be set aside, says
    // why and stops the run (CopyAborted), so that no copy overwrites it.
    void BeforeWriting(const std::string& target);

private:
    InstallerState& state_;
    const EarlierFiles& earlier_;
};

} // namespace setup
