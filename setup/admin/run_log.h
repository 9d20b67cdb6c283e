#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace setup::admin {

// The file that an install or uninstall run logs to (--log), written line by line as the
// run goes: each line reaches the file with one write the moment it is whole, so a run
// killed at any point leaves its log up to there. The file is appended to, so a log of
// several runs keeps them all.
class RunLog {
public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Opens `path` (a host path) to append, making it readable and writable by its user alone
    // when it is missing. No link is followed to it, and only a regular file of the running
    // user's own is written, so a name planted in a folder that others may write (root
    // logging into /tmp) leads nowhere else. 0 or the Windows code: ERROR_ACCESS_DENIED for
    // a link, another kind of file or another user's.
    uint32_t Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Writes `line` and a line end. A write that fails is told once on `failures` ("setup: "
    // and the error), and the run goes on without its log.
    void Write(std::string_view line);
    void TellFailuresOn(std::ostream& failures) { failures_ = &failures; }

    // The first line of a run, when it began and its arguments; and its last, how it ended.
    void Begin(const std::vector<std::string>& arguments);
    void End(int status);

private:
    int fd_ = -1;
    std::string path_;
    std::ostream* failures_ = nullptr;
};

// The text of a log that cannot be opened, as the program tells a file it cannot open.
std::string LogOpenError(uint32_t error, const std::string& path);

// What is put to a stream of it goes on to `next` (when given) and, line by line, to the log
// (when open), each line the moment its line end is put.
class LoggedBuffer : public std::streambuf {
public:
    LoggedBuffer(std::ostream* next, RunLog& log) : next_(next), log_(log) {}
    ~LoggedBuffer() override;
    LoggedBuffer(const LoggedBuffer&) = delete;
    LoggedBuffer& operator=(const LoggedBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void Put(char c);

    std::ostream* next_;
    RunLog& log_;
    std::string line_;
};

class LoggedStream : public std::ostream {
public:
    LoggedStream(std::ostream* next, RunLog& log) : std::ostream(&buffer_), buffer_(next, log) {}

private:
    LoggedBuffer buffer_;
};

} // namespace setup::admin
