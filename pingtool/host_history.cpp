#include "pingtool/host_history.h"

#include "platform/base/text.h"
#include "platform/fs/text_file.h"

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

// Creating the file is not checked by itself: a failure surfaces at the first line
// written, or at the close when there is nothing to write.
void WriteHistory(const std::filesystem::path& file, const std::vector<std::string>& entries) {
    plat::fs::TextFile history(plat::fs::HostPath{file.string()}, historyRules);
    history.TryRewrite();
    for (const std::string& entry : entries)
        history.WriteLn(plat::Trim(entry));
    history.Close();
}

} // namespace pingtool
