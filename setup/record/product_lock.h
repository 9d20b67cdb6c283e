#pragma once

#include "platform/fs/folder_locks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace setup::record {

// The folder whose lock keeps apart the runs that change one product's installed files and
// record: every install of the product and every uninstall of it. It is the product's own
// folder of records, which nothing else locks.
std::string ProductLockFolder(std::string_view product);

// Locks the product's folder of records in `locks`, making it first when it is missing.
// 0; ERROR_SHARING_VIOLATION (32) while another run holds it; or the Windows code of the
// failure to make or open it.
[[nodiscard]] uint32_t LockProduct(plat::fs::FolderLocks& locks, std::string_view product);

} // namespace setup::record
