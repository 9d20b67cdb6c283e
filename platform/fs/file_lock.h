#pragma once

#include <cstdint>
#include <string>

namespace plat::fs {

// An exclusive advisory lock on a lock file of its own, made when missing, held while the
// object lives; it dies with its process. A file that is replaced by renaming is a new file
// after each save, so a lock taken on it would guard the old one only: processes that
// share such a file lock the stable name beside it instead.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits until the lock is ours. 0 or the Windows error code.
    [[nodiscard]] uint32_t Lock(const std::string& lockFile);

private:
    int fd_ = -1;
};

} // namespace plat::fs
