#pragma once

#include "platform/fs/binary_file.h"

#include <string>
#include <string_view>

namespace plat::fs {

// How the platform's text files end each line.
inline constexpr std::string_view kLineEnd = "\r\n";

enum class BareLf {
    Text,     // the platform's rule
    EndsLine, // for files whose lines never hold an LF: one written on Linux still reads
};

enum class ByteOrderMark {
    Text,    // the platform's rule
    Skipped, // a UTF-8 mark at the very start of the file, as editors write one, is no text
};

// Where an owner departs from the platform's rules for its file.
struct TextFileRules {
    BareLf bareLf = BareLf::Text;
    FileKind kind = FileKind::Any; // what the openings accept
    ByteOrderMark byteOrderMark = ByteOrderMark::Text;
};

// A text file read and written line by line. Reading: a CR ends a line and an LF right
// after it belongs to the same line end; a bare LF is text unless the rules make it a line
// end; the file ends at its physical end or at the first Ctrl-Z; reading past the end
// yields empty lines. Writing ends each line with CR LF.
//
// Each operation comes in two forms. The checked form raises plat::EInOutError with the
// platform's text for the failure ("File not found", "Disk full", "I/O error 31", …).
// The Try form returns 0 or the Windows error code. A checked operation on a file whose
// last opening failed raises that opening's error, so an unchecked open followed by
// checked writes reports the failure at the first write.
class TextFile {
public:
    TextFile() = default;
    explicit TextFile(FilePath path, TextFileRules rules = {})
        : path_(std::move(path)), rules_(rules) {}
    // A file still open is closed; a failure then has nobody left to hear it.
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Names the file the next opening opens, and the rules it is read and opened by.
    void Assign(FilePath path, TextFileRules rules = {});

    [[nodiscard]] uint32_t TryReset();   // open an existing file for reading
    [[nodiscard]] uint32_t TryRewrite(); // create the file, or empty it, for writing
    [[nodiscard]] uint32_t TryAppend();  // open an existing file for writing at its end
    // `line` receives what was read, up to a failure too.
    [[nodiscard]] uint32_t TryReadLn(std::string& line);
    [[nodiscard]] uint32_t TryWrite(std::string_view text);
    [[nodiscard]] uint32_t TryWriteLn(std::string_view text = {});
    [[nodiscard]] uint32_t TryFlush();
    // Writes what is buffered and closes; the file is closed even when that fails.
    [[nodiscard]] uint32_t TryClose();

    void Reset();
    void Rewrite();
    void Append();
    std::string ReadLn();
    void Write(std::string_view text);
    void WriteLn(std::string_view text = {});
    void Flush();
    void Close();
    // True at the physical end or at a Ctrl-Z.
    bool Eof();

    bool IsOpen() const { return mode_ != Mode::Closed; }

private:
    enum class Mode { Closed, Input, Output };

    [[nodiscard]] uint32_t OpenAs(Mode mode, FileAccess access, FileCreation creation);
    uint32_t NotOpenError(Mode wanted) const;
    [[nodiscard]] uint32_t Refill();
    [[nodiscard]] uint32_t TryEof(bool& atEnd);
    [[nodiscard]] uint32_t WriteOut();

    FilePath path_;
    TextFileRules rules_;
    BinaryFile file_;
    Mode mode_ = Mode::Closed;
    uint32_t openError_ = 0;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
    // Nothing has been read since the file was opened.
    bool atStart_ = false;
};

} // namespace plat::fs
