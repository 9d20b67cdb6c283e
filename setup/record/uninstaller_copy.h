#pragma once

#include <cstdint>
#include <string>

namespace setup::record {

// Copies the running program (the file /proc/self/exe names) to `host` whole and durably:
// a new file beside it, flushed, executable by everyone (0755), renamed over the old one,
// its folder flushed. A reader or a crash finds the old copy or the new one, never part of
// either. 0 or the Windows code of the step that failed.
[[nodiscard]] uint32_t CopyRunningProgram(const std::string& host);

} // namespace setup::record
