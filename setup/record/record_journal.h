#pragma once

#include "setup/record/install_record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace setup::record {

// The product's record kept as a journal while an install runs (see FormatRecord), so that
// a run killed at any point leaves a record of everything it put in place: an uninstall
// takes it all, and the same package run again finishes the install.
//
// The journal starts as a whole record, replacing the old one the way SaveRecord does:
// what the earlier installs made, which this run may put in place again, and nothing of
// this run yet. Each item this run puts in place is then appended as one line with one
// write, at once, before the run goes on; so a kill loses no line of an item in place, and
// at most the line being written, which the reader passes over. The lines reach the disk
// with the flush that lets a batch of sources go (see DurableMoves::AlsoFlush), since the
// journal then is the only place that knows those files. The run ends by writing the
// record whole, with its end mark, in place of the journal.
class RecordJournal {
public:
    RecordJournal() = default;
    ~RecordJournal();
    RecordJournal(const RecordJournal&) = delete;
    RecordJournal& operator=(const RecordJournal&) = delete;

    // Starts the journal of `start` (its product named), flushed into its folder, and opens
    // it to append. 0 or the Windows code.
    uint32_t Start(const InstallRecord& start);
    // Appends `lines`, whole lines each with its line end, with one write. 0, also when the
    // journal was never started, or the Windows code; after a failure every append fails.
    uint32_t Append(std::string_view lines);
    // The folder the journal lies in; empty before it starts.
    const std::string& Folder() const { return folder_; }
    // The record file, for a warning.
    const std::string& Path() const { return path_; }

private:
    void Close();

    int fd_ = -1;
    std::string folder_;
    std::string path_;
    uint32_t error_ = 0;
};

} // namespace setup::record
