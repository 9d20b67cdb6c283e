/*
 * Keeps one descriptor open for appending to the product's record file: Start replaces the file
 * whole and opens it, Append adds to it. The first failure stays in error_ and is given again by
 * later appends, until another Start overwrites it.
 */
#include "setup/record/record_journal.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"
#include "setup/record/record_store.h"

#include <fcntl.h>

namespace setup::record {
namespace {

namespace fs = plat::fs;
namespace sys = plat::fs::sys;

} // namespace

RecordJournal::~RecordJournal() {
    Close();
}

void RecordJournal::Close() {
    if (fd_ >= 0)
        sys::Close(fd_);
    fd_ = -1;
}

uint32_t RecordJournal::Start(const InstallRecord& start) {
    Close();
    error_ = SaveRecordText(start.product, FormatJournalStart(start));
    if (error_ != fs::ERROR_SUCCESS)
        return error_;
    // Set only once the record is saved, so a first start that fails to save leaves both names
    // empty.
    path_ = RecordFile(start.product);
    folder_ = ProductFolder(start.product);
    // The file just renamed into place, never a link put there since.
    auto opened = sys::Open(path_, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (!opened.Ok())
        return error_ = opened.WinError(fs::IoStep::Open);
    fd_ = opened.Value();
    return fs::ERROR_SUCCESS;
}

uint32_t RecordJournal::Append(std::string_view lines) {
    if (error_ != fs::ERROR_SUCCESS || fd_ < 0 || lines.empty())
        return error_;
    // One write may take fewer bytes than asked: if 60 of 100 go, the next turn writes the 40
    // left.
    while (!lines.empty()) {
        auto written = sys::Write(fd_, lines.data(), lines.size());
        if (!written.Ok())
            return error_ = written.WinError(fs::IoStep::Write);
        lines.remove_prefix(written.Value());
    }
    return fs::ERROR_SUCCESS;
}

} // namespace setup::record
