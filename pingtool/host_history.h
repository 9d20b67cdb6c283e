#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The host history: every host whose lookup succeeded, one per line, in "Velto.ini" in
// the program folder. Read as a checked text file, so failures arrive as plat::EInOutError.
namespace pingtool {

// True when `file` names something that is not a folder.
bool FileExists(const std::filesystem::path& file);

// Where the history lives; the one place that decides it.
std::filesystem::path HistoryFilePath(const std::filesystem::path& programFolder);

// True when no entry equals `host`, both trimmed and compared without ASCII case.
bool IsNewHost(const std::vector<std::string>& entries, std::string_view host);

// Hands each line of the file, trimmed, to `addEntry` as it is read, so the lines read
// before a failure stay with the caller. CR, CR LF and a bare LF each end a line. No file
// (or a folder of that name) reads as no lines; anything else that is not a regular file
// fails to open.
void ReadHistory(const std::filesystem::path& file,
                 const std::function<void(const std::string&)>& addEntry);

// The history as one window holds it: its entries, exactly as they were read or added,
// bytes and blanks included, and what of them the file has not seen yet. Several windows,
// in one process or several, may share the file: each save merges this window's changes
// into the file as it is now, under a lock, so that what the others added stays.
class HostHistory {
public:
    explicit HostHistory(std::filesystem::path file) : file_(std::move(file)) {}

    const std::vector<std::string>& Entries() const { return entries_; }

    // Reads the file's lines, trimmed, as the entries, handing each to `loaded` as it is
    // read; on a failure the lines read so far stay.
    void Load(const std::function<void(const std::string&)>& loaded);

    // Appends `host` as it stands unless it is empty once trimmed: an empty text names no
    // host, whatever the host box shows when a lookup succeeds. Nor is a text appended that
    // holds a line break or a Ctrl-Z between its first and last character, which would not
    // read back as the one host it was. True when it was appended.
    bool Add(std::string host);
    // Forgets every entry; the next save empties the file, whatever the others added.
    void Clear();

    // Replaces the file with the file's present lines followed by the hosts this window
    // added since it last read or wrote the file and the file does not hold yet, or, after
    // a Clear, with those hosts alone; the entries then are exactly what was written.
    // Hosts another window cleared are gone from here too. True when the entries changed
    // otherwise than by this window's own additions. On a failure nothing changes, the
    // file included, and the additions wait for the next save.
    bool Save();

private:
    std::vector<std::string> Merged(const std::string& target) const;

    std::filesystem::path file_;
    std::vector<std::string> entries_;
    size_t saved_ = 0; // the entries before this one were read from or written to the file
    bool cleared_ = false;
};

} // namespace pingtool
