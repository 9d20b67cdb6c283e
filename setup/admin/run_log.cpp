/*
 * Appends a run's lines to a log file and copies stream output into it. Text put to a LoggedBuffer
 * goes to the next stream and also collects in line_ until its line end, when Put hands the whole
 * line to RunLog::Write, which sends it to the descriptor. Begin and End go through the same
 * Write. The buffer holds only a reference to its RunLog, so the log must outlive it.
 */
#include "setup/admin/run_log.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/own_file.h"
#include "platform/fs/sys.h"
#include "setup/console_dialogs.h"
#include "setup/record/install_record.h"

#include <ctime>

namespace setup::admin {
namespace fs = plat::fs;
namespace sys = plat::fs::sys;

RunLog::~RunLog() {
    if (fd_ >= 0)
        sys::Close(fd_);
}

uint32_t RunLog::Open(const std::string& path) {
    path_ = path;
    const fs::OwnFile opened = fs::OpenOwnFileToAppend(path);
    fd_ = opened.fd;
    return opened.error;
}

void RunLog::Write(std::string_view line) {
    if (fd_ < 0)
        return;
    std::string whole(line);
    whole.push_back('\n');
    // One write for the line, unless the file takes only part of it.
    auto written = sys::Write(fd_, whole.data(), whole.size());
    // If 30 of 50 bytes are taken at first, the next write starts at byte 30 with 20 left.
    for (size_t done = 0; written.Ok() && (done += written.Value()) < whole.size();)
        written = sys::Write(fd_, whole.data() + done, whole.size() - done);
    if (written.Ok())
        return;
    // The descriptor is dropped before the message goes out, so later calls return at once, even
    // one made by a failures_ stream that feeds this same log.
    sys::Close(fd_);
    fd_ = -1;
    if (failures_)
        *failures_ << ConsoleLine("Error (" + std::to_string(written.WinError(fs::IoStep::Write)) +
                                  ") Could Not Write: " + path_)
                   << std::endl;
}

void RunLog::Begin(const std::vector<std::string>& arguments) {
    std::string line = "begun " + record::RecordDate(std::time(nullptr)) + ": setup";
    for (const std::string& argument : arguments)
        line += " " + record::EscapeField(argument);
    Write(line);
}

void RunLog::End(int status) {
    Write("ended " + record::RecordDate(std::time(nullptr)) + ": exit status " +
          std::to_string(status));
}

std::string LogOpenError(uint32_t error, const std::string& path) {
    return "Error (" + std::to_string(error) + ") Could Not Open File: " + path;
}

// A last line that never got its line end still reaches the log.
LoggedBuffer::~LoggedBuffer() {
    if (!line_.empty())
        log_.Write(line_);
}

void LoggedBuffer::Put(char c) {
    if (c != '\n') {
        line_.push_back(c);
        return;
    }
    log_.Write(line_);
    line_.clear();
}

// No put area is set, so single characters arrive here and longer text in xsputn; only line_ holds
// anything back.
LoggedBuffer::int_type LoggedBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (next_)
        next_->put(traits_type::to_char_type(c));
    Put(traits_type::to_char_type(c));
    return c;
}

std::streamsize LoggedBuffer::xsputn(const char* text, std::streamsize count) {
    if (next_)
        next_->write(text, count);
    for (std::streamsize i = 0; i < count; ++i)
        Put(text[i]);
    return count;
}

// The unfinished line stays in line_, since a flush in mid-line would otherwise split it in the
// log.
int LoggedBuffer::sync() {
    if (next_)
        next_->flush();
    return 0;
}

} // namespace setup::admin
