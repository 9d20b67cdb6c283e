/*
 * Streams the running program in blocks into a replacement file, which takes the name `host` at
 * Commit. A step runs only when those before it succeeded, so the caller gets the first failure.
 */
#include "setup/record/uninstaller_copy.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"
#include "platform/fs/whole_file.h"

#include <array>
#include <fcntl.h>
#include <string_view>

namespace setup::record {
namespace {

namespace fs = plat::fs;
namespace sys = plat::fs::sys;

constexpr mode_t kProgramMode = 0755;

uint32_t CopyInto(fs::WholeFileReplacement& copy, int program) {
    std::array<char, 65536> block;
    for (;;) {
        auto got = sys::Read(program, block.data(), block.size());
        if (!got.Ok())
            return got.WinError(fs::IoStep::Read);
        if (got.Value() == 0)
            return fs::ERROR_SUCCESS;
        // Passes on just the bytes read: a program of 70000 bytes goes as 65536 and 4464, and the
        // next read gives 0 and ends the loop.
        if (uint32_t error = copy.Write(std::string_view(block.data(), got.Value())))
            return error;
    }
}

} // namespace

uint32_t CopyRunningProgram(const std::string& host) {
    auto opened = sys::Open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (!opened.Ok())
        return opened.WinError(fs::IoStep::Open);
    fs::WholeFileReplacement copy;
    uint32_t error = copy.Open(host);
    if (error == fs::ERROR_SUCCESS)
        error = CopyInto(copy, opened.Value());
    sys::Close(opened.Value());
    // The mode is set before Commit, so the copy can be run from the moment it has its name.
    if (error == fs::ERROR_SUCCESS)
        error = copy.SetMode(kProgramMode);
    return error == fs::ERROR_SUCCESS ? copy.Commit() : error;
}

} // namespace setup::record
