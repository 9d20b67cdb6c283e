/*
 * Reads and writes line-based text files straight through POSIX descriptors, with a byte buffer on
 * each side. The writer gathers lines and hands them over once enough have piled up, or on Flush
 * or Close. The reader pulls blocks in through Fill, and ReadLine takes them apart byte by byte.
 * Failures from errno pass through SystemErrorCode and leave as EInOutError, except that
 * OpenUnchecked stores its code for a later call to raise.
 */
#include "pingtool/text_files.h"

#include "platform/base/exception.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pingtool {
namespace {

constexpr int fileNotOpenForOutput = 105;
constexpr int fileNotOpenForInput = 104;
constexpr size_t flushThreshold = 4096;
constexpr char ctrlZ = '\x1a';

[[noreturn]] void ThrowErrno() {
    throw plat::EInOutError(SystemErrorCode(errno));
}

int OpenFile(const std::filesystem::path& path, int flags) {
    int fd;
    // A signal can interrupt the open before it finishes, so EINTR means try again.
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int FlagsOf(WriteMode mode) {
    return O_WRONLY | O_CREAT | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
}

void WriteAll(int fd, std::string_view bytes) {
    // One write may take fewer bytes than offered, so the loop drops what was taken and offers the
    // rest.
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            ThrowErrno();
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

int SystemErrorCode(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case EBADF:
        return 6;
    case ENOSPC:
    case EDQUOT:
        return 112;
    default:
        return 1117; // a device I/O error
    }
}

bool FileExists(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
}

void TextFileWriter::Open(const std::filesystem::path& path, WriteMode mode) {
    OpenUnchecked(path, mode);
    if (openError_)
        throw plat::EInOutError(*openError_);
}

void TextFileWriter::OpenUnchecked(const std::filesystem::path& path, WriteMode mode) {
    if (fd_ >= 0)
        ::close(fd_);
    buffer_.clear();
    openError_.reset();
    fd_ = OpenFile(path, FlagsOf(mode));
    if (fd_ < 0)
        openError_ = SystemErrorCode(errno);
}

void TextFileWriter::ThrowIfNotOpen() const {
    // The stored code is tested first, so that a failed OpenUnchecked reports its real cause, such
    // as 2 for a missing folder entry, and not the general 105. It stays set until the next open,
    // so later calls raise it again.
    if (openError_)
        throw plat::EInOutError(*openError_);
    if (fd_ < 0)
        throw plat::EInOutError(fileNotOpenForOutput);
}

void TextFileWriter::WriteLine(const std::string& line) {
    ThrowIfNotOpen();
    buffer_ += line;
    buffer_ += "\r\n";
    if (buffer_.size() >= flushThreshold)
        Flush();
}

void TextFileWriter::Flush() {
    ThrowIfNotOpen();
    // The buffer is emptied before the write, so that after a failure a later Flush or Close does
    // not send the same bytes twice.
    std::string pending = std::move(buffer_);
    buffer_.clear();
    WriteAll(fd_, pending);
}

void TextFileWriter::Close() {
    ThrowIfNotOpen();
    int fd = fd_;
    // Giving up fd_ first keeps the destructor from closing the same number again if something
    // below throws.
    fd_ = -1;
    try {
        WriteAll(fd, buffer_);
    } catch (...) {
        buffer_.clear();
        ::close(fd);
        throw;
    }
    buffer_.clear();
    // After EINTR the descriptor must not be closed again, since its number may already belong to
    // another file; the interruption is not reported as an error.
    if (::close(fd) < 0 && errno != EINTR)
        ThrowErrno();
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

void TextFileReader::Open(const std::filesystem::path& path) {
    if (fd_ >= 0)
        ::close(fd_);
    buffer_.clear();
    position_ = 0;
    ended_ = false;
    fd_ = OpenFile(path, O_RDONLY);
    if (fd_ < 0)
        ThrowErrno();
}

bool TextFileReader::Fill() {
    // Ctrl-Z is left unread at position_, so further calls stop at it again.
    if (position_ < buffer_.size())
        return buffer_[position_] != ctrlZ;
    if (ended_)
        return false;
    if (fd_ < 0)
        throw plat::EInOutError(fileNotOpenForInput);
    std::array<char, 4096> block;
    ssize_t got;
    do
        got = ::read(fd_, block.data(), block.size());
    while (got < 0 && errno == EINTR);
    if (got < 0)
        ThrowErrno();
    buffer_.assign(block.data(), static_cast<size_t>(got));
    position_ = 0;
    ended_ = got == 0;
    // ended_ is tested first because an empty read leaves no buffer_[0] to look at.
    return !ended_ && buffer_[0] != ctrlZ;
}

std::optional<std::string> TextFileReader::ReadLine() {
    // This first check separates the end of the file from an empty line, which comes back as an
    // empty string. A last line without a CR is still returned.
    if (!Fill())
        return std::nullopt;
    std::string line;
    while (Fill()) {
        char c = buffer_[position_++];
        if (c == '\r') {
            // Fill is needed before looking for the LF, because the CR may have been the last byte
            // of its block.
            if (Fill() && buffer_[position_] == '\n')
                ++position_;
            break;
        }
        line += c;
    }
    return line;
}

void TextFileReader::Close() {
    if (fd_ < 0)
        throw plat::EInOutError(fileNotOpenForInput);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) < 0 && errno != EINTR)
        ThrowErrno();
}

} // namespace pingtool
