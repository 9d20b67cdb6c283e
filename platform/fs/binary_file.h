#pragma once

#include "platform/fs/file_path.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace plat::fs {

enum class FileAccess { Read, Write, ReadWrite };
// Who else may open the file while it is open here. Sharing is enforced between opens of
// this layer (through advisory locks); an open that conflicts fails with 32.
enum class FileShare { None, ReadWrite };
enum class FileCreation {
    OpenExisting,   // the file must exist
    CreateAlways,   // create it, or empty an existing one
    AppendExisting, // the file must exist; every write goes to its end
};

// The outcome of one read or write: the bytes moved and 0, or the bytes moved before a
// failure and its Windows error code.
struct IoResult {
    size_t count = 0;
    uint32_t error = 0;
};

// A file opened for unformatted reading and writing. Closed when the object goes.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Returns 0 or the Windows error code (2, 3, 5, 32, …). A file already open here is
    // closed first.
    uint32_t Open(const FilePath& path, FileAccess access, FileShare share, FileCreation creation);
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to `buffer.size()` bytes; a count of 0 with no error is the end of the file.
    IoResult Read(std::span<char> buffer);
    // Writes all of `data` unless the device refuses: a count below the size comes with
    // the error that stopped it (112 for a full disk).
    IoResult Write(std::span<const char> data);
    // Returns 0 or the Windows error code of the close.
    uint32_t Close();

private:
    int fd_ = -1;
};

} // namespace plat::fs
