#include "platform/fs/binary_file.h"

#include "platform/fs/attribute_change.h"
#include "platform/fs/data_runs.h"
#include "platform/fs/dos_attributes.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/exec_permission.h"
#include "platform/fs/files.h"
#include "platform/fs/open_path.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/sys.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>

namespace plat::fs {
namespace {

// O_NONBLOCK keeps the open of a FIFO or a device from waiting for its other end; it
// changes nothing for the reads and writes of a regular file.
int AccessFlags(FileAccess access, FileKind kind) {
    const int flags = access == FileAccess::Read    ? O_RDONLY
                      : access == FileAccess::Write ? O_WRONLY
                                                    : O_RDWR;
    return kind == FileKind::Regular ? flags | O_NONBLOCK : flags;
}

// A file written whole is never written through a link (see OpenPath); one that is read,
// or appended to, is found wherever its name leads.
int OpenFlags(FileAccess access, FileCreation creation, FileKind kind) {
    return AccessFlags(access, kind) | (creation == FileCreation::AppendExisting ? O_APPEND : 0);
}

// Locks that stand in for the share mode: a shared lock lets other sharing opens in, an
// exclusive one keeps every other open of this layer out.
int LockFor(FileShare share) {
    return (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// What Windows refuses although the open itself went through: a folder opened as a file,
// and writing to a read-only file (which root could otherwise do).
uint32_t CheckOpened(const struct stat& info, FileAccess access) {
    bool writing = access != FileAccess::Read;
    if (S_ISDIR(info.st_mode) || (writing && !(info.st_mode & kWriteBits)))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Keeps out the opens of other processes through the lock, those of this process having been
// kept out by the table of open files. Emptying comes last, so a file held elsewhere (its
// own source under another name, say) is never cut short, and only a file with bytes is
// emptied: ext4 writes back on close any file cut to nothing, so cutting a file just made
// would turn every close into a flush.
uint32_t TakeShare(int fd, const struct stat& info, FileShare share, FileCreation creation) {
    if (auto locked = sys::Flock(fd, LockFor(share)); !locked.Ok())
        return WinErrorFromErrno(locked.Errno(), IoStep::Open);
    if (creation == FileCreation::CreateAlways && info.st_size > 0)
        if (auto emptied = sys::Ftruncate(fd, 0); !emptied.Ok())
            return WinErrorFromErrno(emptied.Errno(), IoStep::Write);
    return ERROR_SUCCESS;
}

// A long file's changes go to its device while the rest is still being written, rather
// than all at once when it is flushed; the kernel would wait far longer before it began.
constexpr uint64_t kWriteBackChunk = uint64_t{8} << 20;

uint32_t Abandon(int fd, uint32_t error) {
    sys::Close(fd);
    return error;
}

// Where copy_file_range declines the pair of files rather than failing to copy: across file
// systems, on file systems without it, or for an appending target. The bytes can still go
// through a buffer.
bool KernelRefuses(int errnum) {
    return errnum == EXDEV || errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP ||
           errnum == EBADF;
}

} // namespace

BinaryFile::~BinaryFile() {
    // Nobody is left to hear about a failed close here; callers who care close first.
    if (fd_ >= 0)
        Release();
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), host_(std::move(other.host_)), mode_(other.mode_),
      opened_(other.opened_), created_(other.created_), identity_(other.identity_),
      share_(other.share_), regular_(other.regular_), kernelCopyRefused_(other.kernelCopyRefused_),
      mayHaveHoles_(other.mayHaveHoles_), dataAhead_(other.dataAhead_),
      writtenSinceWriteBack_(other.writtenSinceWriteBack_),
      extendedNames_(std::move(other.extendedNames_)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            Release();
        fd_ = std::exchange(other.fd_, -1);
        host_ = std::move(other.host_);
        mode_ = other.mode_;
        opened_ = other.opened_;
        created_ = other.created_;
        identity_ = other.identity_;
        share_ = other.share_;
        regular_ = other.regular_;
        kernelCopyRefused_ = other.kernelCopyRefused_;
        mayHaveHoles_ = other.mayHaveHoles_;
        dataAhead_ = other.dataAhead_;
        writtenSinceWriteBack_ = other.writtenSinceWriteBack_;
        extendedNames_ = std::move(other.extendedNames_);
    }
    return *this;
}

uint32_t BinaryFile::Open(const FilePath& path, FileAccess access, FileShare share,
                          FileCreation creation, FileKind kind) {
    // As on destruction, the close of a file still open here is not heard of: callers who
    // care close first.
    if (fd_ >= 0)
        Release();
    PathOpen opened = OpenPath(path, OpenFlags(access, creation, kind), creation);
    if (opened.error != ERROR_SUCCESS)
        return opened.error;
    // A FIFO without a reader refuses a writer that will not wait.
    if (opened.errnum == ENXIO && kind == FileKind::Regular)
        return ERROR_ACCESS_DENIED;
    if (opened.errnum != 0)
        return ErrorForPath(opened.errnum, opened.host, IoStep::Open);
    const int fd = opened.file.fd;
    const struct stat& info = opened.file.info;
    if (kind == FileKind::Regular && !S_ISREG(info.st_mode))
        return Abandon(fd, ERROR_ACCESS_DENIED);
    if (uint32_t refused = CheckOpened(info, access))
        return Abandon(fd, refused);
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (!AdmitOpen(identity, share))
        return Abandon(fd, ERROR_SHARING_VIOLATION);
    if (uint32_t refused = TakeShare(fd, info, share, creation)) {
        ReleaseOpen(identity, share);
        return Abandon(fd, refused);
    }
    fd_ = fd;
    host_ = std::move(opened.host);
    mode_ = info.st_mode;
    opened_ = info;
    created_ = opened.file.created;
    identity_ = identity;
    share_ = share;
    regular_ = S_ISREG(info.st_mode);
    kernelCopyRefused_ = false;
    mayHaveHoles_ = MayHaveHoles(info);
    dataAhead_ = 0;
    writtenSinceWriteBack_ = 0;
    extendedNames_.reset();
    return ERROR_SUCCESS;
}

std::string BinaryFile::RealPath() const {
    if (fd_ < 0)
        return {};
    auto path = sys::PathOfOpenFile(fd_);
    return path.Ok() ? path.Value() : std::string();
}

uint32_t BinaryFile::Attributes() const {
    if (fd_ < 0)
        return INVALID_FILE_ATTRIBUTES;
    const auto& names = ExtendedNames();
    if (names.Ok() && std::ranges::find(names.Value(), kDosAttributeName) == names.Value().end())
        return AttributesOf(mode_, 0);
    return AttributesOf(mode_, ReadDosAttributes(fd_));
}

const sys::Result<std::vector<std::string>>& BinaryFile::ExtendedNames() const {
    if (!extendedNames_)
        extendedNames_ = sys::FListXattr(fd_);
    return *extendedNames_;
}

// The Windows bits are set on a file moved by name as on a copy; any other extended
// attribute (an access list, file capabilities, a label, another program's data) would go
// with the file where a copy leaves it behind.
bool BinaryFile::CarriesOnlyDosAttributes() const {
    const auto& names = ExtendedNames();
    if (!names.Ok())
        return names.Errno() == ENOTSUP;
    return std::ranges::all_of(names.Value(),
                               [](const std::string& name) { return name == kDosAttributeName; });
}

uint32_t BinaryFile::SetAttributes(uint32_t attributes) {
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    extendedNames_.reset();
    const int fd = fd_;
    const AttributeWriter onOpenFile{
        [fd](mode_t mode) {
            auto changed = sys::Fchmod(fd, mode);
            return changed.Ok() ? ERROR_SUCCESS : WinErrorFromErrno(changed.Errno());
        },
        [fd](uint32_t bits) { return WriteDosAttributes(fd, bits); },
    };
    return ChangeAttributes(mode_, attributes, onOpenFile);
}

uint32_t BinaryFile::TakePermissionOf(const BinaryFile& source) {
    if (fd_ < 0 || source.fd_ < 0)
        return ERROR_INVALID_HANDLE;
    const mode_t wanted = PermissionOfCopy(mode_, source.mode_);
    if (wanted == mode_)
        return ERROR_SUCCESS;
    if (auto changed = sys::Fchmod(fd_, wanted & 07777); !changed.Ok())
        return WinErrorFromErrno(changed.Errno());
    mode_ = wanted;
    return ERROR_SUCCESS;
}

uint32_t BinaryFile::TakeModificationTimeOf(const BinaryFile& source) {
    if (fd_ < 0 || source.fd_ < 0)
        return ERROR_INVALID_HANDLE;
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.opened_.st_mtim};
    if (auto set = sys::SetFileTimes(fd_, times); !set.Ok())
        return WinErrorFromErrno(set.Errno());
    return ERROR_SUCCESS;
}

uint32_t BinaryFile::SetPermissions(mode_t permissions) {
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    if ((mode_ & 07777) == (permissions & 07777))
        return ERROR_SUCCESS;
    if (auto changed = sys::Fchmod(fd_, permissions & 07777); !changed.Ok())
        return WinErrorFromErrno(changed.Errno());
    mode_ = (mode_ & ~mode_t{07777}) | (permissions & 07777);
    return ERROR_SUCCESS;
}

IoResult BinaryFile::Read(std::span<char> buffer) {
    if (fd_ < 0)
        return {0, ERROR_INVALID_HANDLE};
    auto got = sys::Read(fd_, buffer.data(), buffer.size());
    if (!got.Ok())
        return {0, WinErrorFromErrno(got.Errno(), IoStep::Read)};
    return {got.Value(), ERROR_SUCCESS};
}

IoResult BinaryFile::ReadAt(std::span<char> buffer, uint64_t offset) {
    if (fd_ < 0)
        return {0, ERROR_INVALID_HANDLE};
    auto got = sys::ReadAt(fd_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (!got.Ok())
        return {0, WinErrorFromErrno(got.Errno(), IoStep::Read)};
    return {got.Value(), ERROR_SUCCESS};
}

IoResult BinaryFile::Write(std::span<const char> data) {
    if (fd_ < 0)
        return {0, ERROR_INVALID_HANDLE};
    size_t written = 0;
    while (written < data.size()) {
        auto put = sys::Write(fd_, data.data() + written, data.size() - written);
        if (!put.Ok())
            return {written, WinErrorFromErrno(put.Errno(), IoStep::Write)};
        if (put.Value() == 0)
            break;
        written += put.Value();
    }
    Written(written);
    return {written, ERROR_SUCCESS};
}

BlockCopy BinaryFile::CopyBlockFrom(BinaryFile& source, std::span<char> buffer) {
    if (source.fd_ < 0)
        return {0, ERROR_INVALID_HANDLE, ERROR_SUCCESS};
    if (fd_ < 0)
        return {0, ERROR_SUCCESS, ERROR_INVALID_HANDLE};
    if (source.mayHaveHoles_ && source.dataAhead_ == 0) {
        const BlockCopy hole = SkipHoleOf(source);
        if (hole.count > 0 || hole.readError != ERROR_SUCCESS || hole.writeError != ERROR_SUCCESS)
            return hole;
    }
    const BlockCopy copied = CopyData(source, source.BlockBefore(buffer));
    source.dataAhead_ -= std::min<uint64_t>(copied.count, source.dataAhead_);
    return copied;
}

BlockCopy BinaryFile::CopyData(BinaryFile& source, std::span<char> buffer) {
    if (KernelCopies(source)) {
        auto moved = sys::CopyFileRange(source.fd_, fd_, buffer.size());
        if (moved.Ok()) {
            Written(moved.Value());
            return {moved.Value(), ERROR_SUCCESS, ERROR_SUCCESS};
        }
        // Nothing was moved. A refusal will repeat; any other failure is met again below,
        // where it shows whether the read or the write failed.
        kernelCopyRefused_ = KernelRefuses(moved.Errno());
    }
    return CopyThrough(source, buffer);
}

// The source's position moves to the data after the hole, and this file's as far, the file
// growing to match: a hole takes no room and costs no write. At a hole that runs to the end
// the source's position is left at its end, so the next block finds that end.
BlockCopy BinaryFile::SkipHoleOf(BinaryFile& source) {
    auto run = NextDataRun(source.fd_);
    if (!run.Ok())
        return {0, WinErrorFromErrno(run.Errno(), IoStep::Read), ERROR_SUCCESS};
    source.dataAhead_ = run.Value().end - run.Value().start;
    const uint64_t gap = run.Value().start - run.Value().from;
    if (gap == 0)
        return {};
    auto at = sys::Seek(fd_, static_cast<off_t>(gap), SEEK_CUR);
    if (!at.Ok())
        return {0, ERROR_SUCCESS, WinErrorFromErrno(at.Errno(), IoStep::Write)};
    if (auto grown = sys::Ftruncate(fd_, at.Value()); !grown.Ok())
        return {0, ERROR_SUCCESS, WinErrorFromErrno(grown.Errno(), IoStep::Write)};
    return {static_cast<size_t>(gap), ERROR_SUCCESS, ERROR_SUCCESS, false, true};
}

std::span<char> BinaryFile::BlockBefore(std::span<char> buffer) const {
    if (!mayHaveHoles_ || dataAhead_ == 0)
        return buffer;
    return buffer.first(static_cast<size_t>(std::min<uint64_t>(buffer.size(), dataAhead_)));
}

// Only between regular files of one file system: there the kernel copies (or shares) the
// blocks itself, and a pseudo file's "end" can never be mistaken for the end of its data.
bool BinaryFile::KernelCopies(const BinaryFile& source) const {
    return !kernelCopyRefused_ && regular_ && source.regular_ &&
           identity_.device == source.identity_.device;
}

// One read into the buffer, then the bytes read written whole.
BlockCopy BinaryFile::CopyThrough(BinaryFile& source, std::span<char> buffer) {
    IoResult got = source.Read(buffer);
    if (got.error != ERROR_SUCCESS)
        return {0, got.error, ERROR_SUCCESS};
    IoResult put = Write(std::span<const char>(buffer.data(), got.count));
    if (put.error == ERROR_SUCCESS && put.count < got.count)
        put.error = ERROR_WRITE_FAULT;
    return {put.count, ERROR_SUCCESS, put.error, true};
}

uint32_t BinaryFile::Close() {
    if (fd_ < 0)
        return ERROR_INVALID_HANDLE;
    auto closed = Release();
    return closed.Ok() ? ERROR_SUCCESS : WinErrorFromErrno(closed.Errno(), IoStep::Write);
}

void BinaryFile::Written(size_t count) {
    writtenSinceWriteBack_ += count;
    if (writtenSinceWriteBack_ < kWriteBackChunk)
        return;
    writtenSinceWriteBack_ = 0;
    // Only a head start: whatever it does not take is taken by the flush.
    sys::StartWriteBack(fd_);
}

sys::Status BinaryFile::Release() {
    ReleaseOpen(identity_, share_);
    extendedNames_.reset();
    return sys::Close(std::exchange(fd_, -1));
}

} // namespace plat::fs
