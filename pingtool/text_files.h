#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Checked text files of the ping tool: lines end in CR LF when written; when read, a CR
// ends a line, CR LF is one line end, a bare LF is text and Ctrl-Z ends the file. Every
// failing operation raises plat::EInOutError with the system error code.
namespace pingtool {

// The system error code for an `errno` value.
int SystemErrorCode(int errnoValue);

// True when `path` names something that is not a folder.
bool FileExists(const std::filesystem::path& path);

enum class WriteMode { Rewrite, Append };

class TextFileWriter {
public:
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates (or empties) the file, or opens it to write at its end. A file still open
    // from before is let go first, unflushed.
    void Open(const std::filesystem::path& path, WriteMode mode);
    // As Open, but a failure is kept and raised by the next WriteLine or Close.
    void OpenUnchecked(const std::filesystem::path& path, WriteMode mode);
    bool IsOpen() const { return fd_ >= 0; }

    void WriteLine(const std::string& line);
    // Hands every buffered line to the system.
    void Flush();
    // Flushes and closes; the file is closed afterwards even when this raises.
    void Close();

private:
    void ThrowIfNotOpen() const;

    int fd_ = -1;
    std::optional<int> openError_;
    std::string buffer_;
};

class TextFileReader {
public:
    TextFileReader() = default;
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    void Open(const std::filesystem::path& path);
    // The next line, or nothing at the end of the file.
    std::optional<std::string> ReadLine();
    void Close();

private:
    // Makes sure a byte is waiting unless the file has ended; false at its end.
    bool Fill();

    int fd_ = -1;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
};

} // namespace pingtool
