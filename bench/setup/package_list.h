#pragma once

#include <filesystem>

namespace setup_bench {

// Writes the folder's Setup.lst for product "Bench": every other file of the folder goes to
// the destination under its own name, without a shortcut.
void WritePackageList(const std::filesystem::path& folder);

// True when the folder holds nothing but its Setup.lst: every source has been moved.
bool OnlyListLeft(const std::filesystem::path& folder);

} // namespace setup_bench
