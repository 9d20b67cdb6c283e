/*
 * Reads and writes text through one buffer over a BinaryFile, with the mode deciding which way the
 * buffer is used. Openings go through OpenAs(), which resets all reading state. When reading,
 * Refill() replaces a used-up buffer and TryReadLn() and TryEof() advance through it; when
 * writing, text gathers until WriteOut() empties it. The checked methods call their Try forms and
 * let Raise() turn a code into an exception.
 */
#include "platform/fs/text_file.h"

#include "platform/base/exception.h"
#include "platform/fs/error_codes.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace plat::fs {
namespace {

constexpr size_t kBufferSize = 16384;
constexpr char kCtrlZ = 26;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The platform's codes for a text file used in the wrong state.
constexpr uint32_t kFileNotOpen = 103;
constexpr uint32_t kNotOpenForInput = 104;
constexpr uint32_t kNotOpenForOutput = 105;

void Raise(uint32_t code) {
    if (code != ERROR_SUCCESS)
        throw EInOutError(static_cast<int>(code));
}

} // namespace

// A file still open when its variable goes has no one left to hear of a failed close.
TextFile::~TextFile() {
    if (IsOpen())
        static_cast<void>(TryClose());
}

// The open file, if there is one, is not touched here; the next opening closes it and uses the new
// path.
void TextFile::Assign(FilePath path, TextFileRules rules) {
    path_ = std::move(path);
    rules_ = rules;
}

uint32_t TextFile::OpenAs(Mode mode, FileAccess access, FileCreation creation) {
    // Opening a file that is open closes it first, as the platform does; what that close
    // fails to write is the old content's loss, not the new open's failure.
    if (IsOpen())
        static_cast<void>(TryClose());
    buffer_.clear();
    position_ = 0;
    ended_ = false;
    atStart_ = true;
    // The result is kept even on failure, when the mode stays Closed, so that NotOpenError() can
    // report it later.
    openError_ = file_.Open(path_, access, FileShare::ReadWrite, creation, rules_.kind);
    if (openError_ == ERROR_SUCCESS)
        mode_ = mode;
    return openError_;
}

uint32_t TextFile::TryReset() {
    return OpenAs(Mode::Input, FileAccess::Read, FileCreation::OpenExisting);
}

uint32_t TextFile::TryRewrite() {
    return OpenAs(Mode::Output, FileAccess::Write, FileCreation::CreateAlways);
}

uint32_t TextFile::TryAppend() {
    return OpenAs(Mode::Output, FileAccess::Write, FileCreation::AppendExisting);
}

uint32_t TextFile::NotOpenError(Mode wanted) const {
    // After a Reset that failed with code 2, a read gives 2 again; a file never opened, or closed
    // after a good opening, gives 103.
    if (mode_ == Mode::Closed)
        return openError_ ? openError_ : kFileNotOpen;
    return wanted == Mode::Input ? kNotOpenForInput : kNotOpenForOutput;
}

// Call only when the buffer is used up, as its content is overwritten. A successful read of no
// bytes marks the end.
uint32_t TextFile::Refill() {
    buffer_.resize(kBufferSize);
    position_ = 0;
    IoResult got = file_.Read(buffer_);
    buffer_.resize(got.count);
    if (got.error == ERROR_SUCCESS && got.count == 0)
        ended_ = true;
    // The order matters: a failed read leaves atStart_ set, so the next successful one still looks
    // for the mark. Once cleared, it also keeps the nested Refill() below from looking again.
    if (got.error != ERROR_SUCCESS || !std::exchange(atStart_, false))
        return got.error;
    if (rules_.byteOrderMark == ByteOrderMark::Skipped && buffer_.starts_with(kUtf8ByteOrderMark)) {
        position_ = kUtf8ByteOrderMark.size();
        // A file that holds the mark alone ends right after it.
        if (position_ == buffer_.size())
            return Refill();
    }
    return ERROR_SUCCESS;
}

uint32_t TextFile::TryReadLn(std::string& line) {
    line.clear();
    if (mode_ != Mode::Input)
        return NotOpenError(Mode::Input);
    while (!ended_) {
        // Goes back to the loop's test after a refill, because the refill may have found the end
        // and left nothing to index.
        if (position_ == buffer_.size()) {
            if (uint32_t error = Refill())
                return error;
            continue;
        }
        auto start = buffer_.begin() + static_cast<long>(position_);
        const bool lfEnds = rules_.bareLf == BareLf::EndsLine;
        auto stop = std::find_if(start, buffer_.end(), [lfEnds](char c) {
            return c == '\r' || c == kCtrlZ || (lfEnds && c == '\n');
        });
        line.append(start, stop);
        position_ = static_cast<size_t>(stop - buffer_.begin());
        // The line runs on past this buffer: what was found is already in `line`, and the next
        // round refills and appends the rest.
        if (stop == buffer_.end())
            continue;
        // The text before the Ctrl-Z is still returned as a line. Setting ended_ makes later reads
        // yield empty lines without touching the file.
        if (*stop == kCtrlZ) {
            ended_ = true;
            break;
        }
        ++position_;
        if (*stop == '\n')
            return ERROR_SUCCESS;
        bool atEnd = false;
        // The LF that belongs to a CR may be the first byte of the next buffer, so TryEof() is
        // used to fetch it. In "ab\r\ncd" the CR is at 2, the position moves to 3, finds the LF
        // and ends at 4, on the "c". At the end there is no byte to look at, hence the atEnd test
        // before indexing.
        uint32_t error = TryEof(atEnd);
        if (error == ERROR_SUCCESS && !atEnd && buffer_[position_] == '\n')
            ++position_;
        return error;
    }
    return ERROR_SUCCESS;
}

uint32_t TextFile::TryEof(bool& atEnd) {
    if (mode_ != Mode::Input)
        return NotOpenError(Mode::Input);
    if (!ended_ && position_ == buffer_.size())
        if (uint32_t error = Refill())
            return error;
    // ended_ must be tested first, as the buffer may then be empty. A Ctrl-Z is only seen here,
    // not consumed.
    atEnd = ended_ || buffer_[position_] == kCtrlZ;
    return ERROR_SUCCESS;
}

uint32_t TextFile::TryWrite(std::string_view text) {
    if (mode_ != Mode::Output)
        return NotOpenError(Mode::Output);
    buffer_.append(text);
    // Success may mean only that the text is buffered; a device error can surface at a later
    // write, flush or close.
    return buffer_.size() >= kBufferSize ? WriteOut() : ERROR_SUCCESS;
}

uint32_t TextFile::TryWriteLn(std::string_view text) {
    if (uint32_t error = TryWrite(text))
        return error;
    return TryWrite(kLineEnd);
}

uint32_t TextFile::WriteOut() {
    IoResult put = file_.Write(buffer_);
    bool shortWrite = put.count < buffer_.size();
    // Cleared even when the write failed, so the same bytes are not written a second time by a
    // later flush or close.
    buffer_.clear();
    if (put.error != ERROR_SUCCESS)
        return put.error;
    // A device that takes fewer bytes without saying why has run out of room.
    return shortWrite ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

uint32_t TextFile::TryFlush() {
    if (mode_ != Mode::Output)
        return NotOpenError(Mode::Output);
    return WriteOut();
}

uint32_t TextFile::TryClose() {
    if (mode_ == Mode::Closed)
        return NotOpenError(Mode::Closed);
    // The buffer must go out before the handle closes. The file is then closed whatever happened,
    // and a write failure takes precedence over one from closing.
    uint32_t flushed = mode_ == Mode::Output ? WriteOut() : ERROR_SUCCESS;
    uint32_t closed = file_.Close();
    mode_ = Mode::Closed;
    buffer_.clear();
    return flushed != ERROR_SUCCESS ? flushed : closed;
}

void TextFile::Reset() {
    Raise(TryReset());
}
void TextFile::Rewrite() {
    Raise(TryRewrite());
}
void TextFile::Append() {
    Raise(TryAppend());
}

std::string TextFile::ReadLn() {
    std::string line;
    // On a failure the exception discards the part already read; TryReadLn() leaves it with the
    // caller.
    Raise(TryReadLn(line));
    return line;
}

void TextFile::Write(std::string_view text) {
    Raise(TryWrite(text));
}
void TextFile::WriteLn(std::string_view text) {
    Raise(TryWriteLn(text));
}
void TextFile::Flush() {
    Raise(TryFlush());
}
void TextFile::Close() {
    Raise(TryClose());
}

bool TextFile::Eof() {
    bool atEnd = false;
    // May read from the file to find out, so even this question can raise an I/O error.
    Raise(TryEof(atEnd));
    return atEnd;
}

} // namespace plat::fs
