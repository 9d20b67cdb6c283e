#include "bench/setup/package_list.h"

#include <fstream>
#include <string>

namespace setup_bench {
namespace {

const char* const kListName = "Setup.lst";

} // namespace

void WritePackageList(const std::filesystem::path& folder) {
    std::string entries;
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == kListName)
            continue;
        entries += name + "," + name + ",0,0\r\n";
        ++count;
    }
    // The space needed stays 0: reading the sizes would cost a call per file, which the
    // benchmark would count as the installer's.
    std::ofstream(folder / kListName, std::ios::binary) << "Bench\r\nv1\r\n0\r\n"
                                                        << count << "\r\n"
                                                        << entries;
}

bool OnlyListLeft(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != kListName)
            return false;
    return true;
}

} // namespace setup_bench
