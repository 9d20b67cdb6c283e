#pragma once

#include "setup/command_line.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace setup {

// Tells what `setup --unattended` with the same options would do, and writes nothing: no
// folder, file, record, lock, shortcut or menu entry. It makes the install's checks in the
// same order (the list's head, the destination's name, the drive, the free space) and stops
// at the first that fails with the install's line on `errors` and its exit status. Then, one
// line each on `out`, the space needed and found, each folder the install would make, each
// entry's file (its source, its target in Windows form and on this machine, and whether a
// file there would be replaced), its shortcut and menu entry, and the record, uninstaller
// and uninstall entry that every install writes. A source that is missing stops it as it
// stops the install. `drivesUnmade` are the default drive's folders that are not there yet,
// which an install makes on its start (see plat::fs::UseDriveMapUnmade).
int DryRunUnattended(const CommandLine& command, const std::optional<std::string>& programFolder,
                     const std::vector<std::string>& drivesUnmade, std::ostream& out,
                     std::ostream& errors);

} // namespace setup
