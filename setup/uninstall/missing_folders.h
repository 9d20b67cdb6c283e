#pragma once

#include "setup/record/install_record.h"

#include <optional>
#include <string>

namespace setup::uninstall {

// The folder missing altogether that the record's files, shortcuts or menu entries lie in:
// the outermost missing folder above one of them, when that folder or one below it on the
// way was not made by the record's installs (so it was there before them, as the folder a
// disk is mounted on, or the destination chosen). Nothing when every such folder is there,
// or is missing only where the installs made it, as an uninstall that removed it leaves.
std::optional<std::string> MissingFolder(const record::InstallRecord& record);

} // namespace setup::uninstall
