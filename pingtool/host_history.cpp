#include "pingtool/host_history.h"

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/fs/file_lock.h"
#include "platform/fs/own_links.h"
#include "platform/fs/path_errors.h"
#include "platform/fs/text_file.h"
#include "platform/fs/whole_file.h"

#include <algorithm>

namespace pingtool {

bool FileExists(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && !std::filesystem::is_directory(file, ignored);
}

std::filesystem::path HistoryFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "Velto.ini";
}

bool IsNewHost(const std::vector<std::string>& entries, std::string_view host) {
    std::string wanted = plat::Trim(host);
    return std::none_of(entries.begin(), entries.end(), [&](const std::string& entry) {
        return plat::SameText(plat::Trim(entry), wanted);
    });
}

namespace {

// A host never holds a line feed, so a history written on Linux reads line by line too;
// a FIFO or a device under the file's name fails to open rather than block the window.
constexpr plat::fs::TextFileRules historyRules{plat::fs::BareLf::EndsLine,
                                               plat::fs::FileKind::Regular};

void Check(uint32_t error) {
    if (error != plat::fs::ERROR_SUCCESS)
        throw plat::EInOutError(static_cast<int>(error));
}

// The file the history's name stands for, a link the user made followed.
std::string HistoryTarget(const std::filesystem::path& file) {
    auto target = plat::fs::FollowOwnLinks(file.string());
    if (!target.Ok())
        Check(plat::fs::ErrorForPath(target, file.string(), plat::fs::IoStep::Open));
    return target.Value();
}

// The lock lies beside the file the links lead to, so that every name of the history
// shares it, and keeps its own inode while the history is replaced by renaming.
std::string LockFileOf(const std::string& target) {
    return target + ".lock";
}

void WriteWhole(const std::string& target, const std::vector<std::string>& entries) {
    plat::fs::WholeFileReplacement file;
    Check(file.Open(target));
    for (const std::string& entry : entries) {
        Check(file.Write(plat::Trim(entry)));
        Check(file.Write(plat::fs::kLineEnd));
    }
    Check(file.Commit());
}

// A byte inside a host that would end its line (CR, LF) or the whole file (Ctrl-Z) when the
// history is read back: such a text would come back as several hosts, or take every host
// after it with it. No host name holds one, but an address typed with text after it still
// looks up.
bool BreaksTheLine(std::string_view trimmedHost) {
    return trimmedHost.find_first_of("\r\n\x1a") != std::string_view::npos;
}

} // namespace

void ReadHistory(const std::filesystem::path& file,
                 const std::function<void(const std::string&)>& addEntry) {
    if (!FileExists(file))
        return;
    plat::fs::TextFile history(plat::fs::HostPath{file.string()}, historyRules);
    history.Reset();
    while (!history.Eof())
        addEntry(plat::Trim(history.ReadLn()));
    history.Close();
}

void HostHistory::Load(const std::function<void(const std::string&)>& loaded) {
    entries_.clear();
    saved_ = 0;
    cleared_ = false;
    ReadHistory(file_, [&](const std::string& line) {
        entries_.push_back(line);
        saved_ = entries_.size();
        loaded(line);
    });
}

bool HostHistory::Add(std::string host) {
    const std::string trimmed = plat::Trim(host);
    if (trimmed.empty() || BreaksTheLine(trimmed))
        return false;
    entries_.push_back(std::move(host));
    return true;
}

void HostHistory::Clear() {
    entries_.clear();
    saved_ = 0;
    cleared_ = true;
}

// The file's lines where this window's saved entries still stand in it keep the form the
// window holds them in, blanks around a host included.
std::vector<std::string> HostHistory::Merged(const std::string& target) const {
    std::vector<std::string> merged;
    if (!cleared_)
        ReadHistory(target, [&](const std::string& line) { merged.push_back(line); });
    for (size_t i = 0; i < std::min(saved_, merged.size()); ++i) {
        if (plat::Trim(entries_[i]) != merged[i])
            break;
        merged[i] = entries_[i];
    }
    for (size_t i = saved_; i < entries_.size(); ++i)
        if (IsNewHost(merged, entries_[i]))
            merged.push_back(entries_[i]);
    return merged;
}

bool HostHistory::Save() {
    const std::string target = HistoryTarget(file_);
    plat::fs::FileLock lock;
    Check(lock.Lock(LockFileOf(target)));
    std::vector<std::string> merged = Merged(target);
    WriteWhole(target, merged);
    const bool changed = merged != entries_;
    entries_ = std::move(merged);
    saved_ = entries_.size();
    cleared_ = false;
    return changed;
}

} // namespace pingtool
