#pragma once

#include "platform/fs/file_modes.h"
#include "platform/fs/file_path.h"
#include "platform/fs/new_file_shape.h"
#include "platform/fs/open_files.h"
#include "platform/fs/sys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat::fs {

// The outcome of one read or write: the bytes moved and 0, or the bytes moved before a
// failure and its Windows error code.
struct IoResult {
    size_t count = 0;
    uint32_t error = 0;
};

// The outcome of copying one block between two files: the bytes that reached the target,
// and the Windows code of the read or of the write that failed (never both).
struct BlockCopy {
    size_t count = 0;
    uint32_t readError = 0;
    uint32_t writeError = 0;
    bool throughBuffer = false; // the bytes went through the buffer, which still holds them
    bool hole = false;          // the bytes are a hole of the source, left a hole in the target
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

    // Returns 0 or the Windows error code (2, 3, 5, 32, 123, …). A file already open here
    // is closed first. CreateAlways replaces a last component that is a symbolic link or
    // a file with other hard links by a new file (see OpenNoFollowCreate). An open that
    // conflicts with another (see FileShare) fails with 32 before anything is emptied,
    // which is what keeps a file from being copied onto itself under another name.
    [[nodiscard]] uint32_t Open(const FilePath& path, FileAccess access, FileShare share,
                                FileCreation creation, FileKind kind = FileKind::Any);
    bool IsOpen() const { return fd_ >= 0; }
    // The host path the open file was found under, and whether the open made it.
    const std::string& Host() const { return host_; }
    bool Created() const { return created_; }
    // The file's permission bits now, and its size when it was opened.
    mode_t Mode() const { return mode_; }
    uint64_t SizeAtOpen() const { return static_cast<uint64_t>(opened_.st_size); }
    // What the file was when it was opened: its device, inode, size and times.
    const struct stat& StatusAtOpen() const { return opened_; }
    // Where the open file really is: the host path the kernel keeps for it, every link on
    // the way resolved; empty when no file is open or the system cannot tell.
    [[nodiscard]] std::string RealPath() const;

    // The Windows attributes of the open file (see GetFileAttributes);
    // INVALID_FILE_ATTRIBUTES when no file is open.
    [[nodiscard]] uint32_t Attributes() const;
    // Sets them on the open file, as SetFileAttributes does by name. 0 or the Windows code.
    [[nodiscard]] uint32_t SetAttributes(uint32_t attributes);
    // Gives this file, a copy of `source`, the permission a copy takes (see
    // PermissionOfCopy): the source's execute bits, and no access for group or others that
    // the source does not give. 0 or the Windows code.
    [[nodiscard]] uint32_t TakePermissionOf(const BinaryFile& source);
    // Gives this file the modification time `source` had when it was opened, as a file moved
    // by name keeps its own. 0 or the Windows code.
    [[nodiscard]] uint32_t TakeModificationTimeOf(const BinaryFile& source);
    // Sets the file's permission bits. 0 or the Windows code.
    [[nodiscard]] uint32_t SetPermissions(mode_t permissions);

    // Moving by name (see name_move.cpp). Whether this file, open for reading and writing,
    // can take the name `target` is open under by a rename and then be what a copy into
    // `target` would have left: both regular files of one file system, this file with no
    // other name of its own (but the staging name a killed move to `target` left, which the
    // move takes over), the same owner and group as `target` (which the open made or
    // found), and neither carrying an extended attribute beyond the stored Windows bits.
    [[nodiscard]] bool MayTakeNameOf(const BinaryFile& target) const;
    // Gives this file the name `target` was opened under, in one step: linked under a
    // staging name in the target's folder, then renamed over the target, so that the name
    // never stands for nothing. This file keeps its own name as well; `target`'s file is
    // left with none. 0, or the Windows code of the step that failed, nothing changed.
    [[nodiscard]] uint32_t TakeNameOf(const BinaryFile& target);
    // The same for a target name that is free: whether this file can take a new name in a
    // folder whose new files are shaped as `shape` and be what a copy would have made there
    // (but for the permission, which the mover sets), and the new name given, in one step,
    // where nothing is named so. 0, or the Windows code (183 when a name is there).
    [[nodiscard]] bool MayTakeNewName(const NewFileShape& shape) const;
    [[nodiscard]] uint32_t TakeNewName(const std::string& host);

    // Reads up to `buffer.size()` bytes; a count of 0 with no error is the end of the file.
    [[nodiscard]] IoResult Read(std::span<char> buffer);
    // The same from `offset`, leaving the file's position where it is.
    [[nodiscard]] IoResult ReadAt(std::span<char> buffer, uint64_t offset);
    // Writes all of `data` unless the device refuses: a count below the size comes with
    // the error that stopped it (112 for a full disk).
    [[nodiscard]] IoResult Write(std::span<const char> data);
    // Copies the next block of `source`, up to `buffer.size()` bytes, to this file; both
    // positions advance. Like a read, a block of a regular file falls short only at the
    // source's end, and a count of 0 with no error is that end. Between regular files of one
    // file system the kernel moves the bytes itself; otherwise, or where it refuses or
    // fails, the block goes through `buffer`, so that a failure is told as the read's or the
    // write's (112 for a full disk). The block is written whole: a write that stores nothing
    // and names no error is a write fault (29). A hole of a sparse source is a block of its
    // own, however long: this file, written from its start in order, grows over it without
    // a byte written, so the copy keeps the source's holes.
    [[nodiscard]] BlockCopy CopyBlockFrom(BinaryFile& source, std::span<char> buffer);
    // Returns 0 or the Windows error code of the close.
    [[nodiscard]] uint32_t Close();

private:
    bool KernelCopies(const BinaryFile& source) const;
    BlockCopy CopyData(BinaryFile& source, std::span<char> buffer);
    BlockCopy CopyThrough(BinaryFile& source, std::span<char> buffer);
    // Passes over the hole at `source`'s position, if any, and learns how much data follows.
    BlockCopy SkipHoleOf(BinaryFile& source);
    // The part of `buffer` the next block of this file, read in order, may fill: up to the
    // next hole where the file may have some.
    std::span<char> BlockBefore(std::span<char> buffer) const;
    // Closes the descriptor and gives up the file's entry in the table of open files.
    sys::Status Release();
    void Written(size_t count);
    // The names of the file's extended attributes, listed once while it stays open and as
    // this object leaves them (SetAttributes lists them again): most files have none, and
    // then neither the stored Windows bits nor any other attribute need be asked for.
    const sys::Result<std::vector<std::string>>& ExtendedNames() const;
    bool CarriesOnlyDosAttributes() const;

    int fd_ = -1;
    std::string host_;
    mode_t mode_ = 0;
    struct stat opened_ {}; // what the file was when it was opened
    bool created_ = false;
    FileIdentity identity_;
    FileShare share_ = FileShare::ReadWrite;
    bool regular_ = false;
    // The kernel refused to copy into this file once; it will again.
    bool kernelCopyRefused_ = false;
    // As a source of CopyBlockFrom: whether it may have holes, and then the bytes of data
    // known to follow its position before the next hole (0: to be found out).
    bool mayHaveHoles_ = false;
    uint64_t dataAhead_ = 0;
    // Bytes written since the device last began to take this file's changes.
    uint64_t writtenSinceWriteBack_ = 0;
    mutable std::optional<sys::Result<std::vector<std::string>>> extendedNames_;
};

} // namespace plat::fs
