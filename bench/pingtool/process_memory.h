#pragma once

#include <string>

namespace bench {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it is not there.
long StatusKilobytes(const std::string& field);

double Megabytes(long kilobytes);

} // namespace bench
