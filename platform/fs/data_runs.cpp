#include "platform/fs/data_runs.h"

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace plat::fs {
namespace {

constexpr uint64_t kBlockUnit = 512; // the unit of st_blocks

template <typename T> sys::Error ErrorOf(const sys::Result<T>& failed) {
    return {failed.Call(), failed.Errno()};
}

DataRun RunOf(off_t from, off_t start, off_t end) {
    return {static_cast<uint64_t>(from), static_cast<uint64_t>(start), static_cast<uint64_t>(end)};
}

} // namespace

bool MayHaveHoles(const struct stat& info) {
    return S_ISREG(info.st_mode) &&
           static_cast<uint64_t>(info.st_blocks) * kBlockUnit < static_cast<uint64_t>(info.st_size);
}

sys::Result<DataRun> NextDataRun(int fd) {
    auto at = sys::Seek(fd, 0, SEEK_CUR);
    if (!at.Ok())
        return ErrorOf(at);
    auto start = sys::Seek(fd, at.Value(), SEEK_DATA);
    if (!start.Ok()) {
        // A file system that cannot tell: everything ahead is data.
        if (start.Errno() == EINVAL)
            return DataRun{static_cast<uint64_t>(at.Value()), static_cast<uint64_t>(at.Value()),
                           std::numeric_limits<uint64_t>::max()};
        if (start.Errno() != ENXIO)
            return ErrorOf(start);
        // No data ahead: a hole runs to the end, where the position is left.
        auto size = sys::Seek(fd, 0, SEEK_END);
        if (!size.Ok())
            return ErrorOf(size);
        return RunOf(at.Value(), size.Value(), size.Value());
    }
    // A hole begins where the data ends, at the latest at the file's end.
    auto end = sys::Seek(fd, start.Value(), SEEK_HOLE);
    if (!end.Ok())
        return ErrorOf(end);
    if (auto back = sys::Seek(fd, start.Value(), SEEK_SET); !back.Ok())
        return ErrorOf(back);
    return RunOf(at.Value(), start.Value(), end.Value());
}

} // namespace plat::fs
