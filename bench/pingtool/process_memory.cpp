/*
 * Looks a field up in the kernel's status text for this process, and converts kilobytes to
 * megabytes.
 */
#include "bench/pingtool/process_memory.h"

#include <fstream>

namespace bench {

long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        // The label in the file ends in a colon, as in "VmRSS:".
        if (name == field + ":") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double Megabytes(long kilobytes) {
    return static_cast<double>(kilobytes) / 1024.0;
}

} // namespace bench
