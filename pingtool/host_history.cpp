#include "pingtool/host_history.h"

#include "pingtool/text_files.h"
#include "platform/base/text.h"

#include <algorithm>

namespace pingtool {

std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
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

void ReadHistory(const std::filesystem::path& file,
                 const std::function<void(const std::string&)>& addEntry) {
    if (!FileExists(file))
        return;
    TextFileReader reader;
    reader.Open(file);
    while (std::optional<std::string> line = reader.ReadLine())
        addEntry(plat::Trim(*line));
    reader.Close();
}

void WriteHistory(const std::filesystem::path& file, const std::vector<std::string>& entries) {
    TextFileWriter writer;
    writer.OpenUnchecked(file, WriteMode::Rewrite);
    for (const std::string& entry : entries)
        writer.WriteLine(plat::Trim(entry));
    writer.Close();
}

} // namespace pingtool
