#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The host history: every host whose lookup succeeded, one per line, in "Velto.ini" in
// the program folder. Read and written as checked text files, so failures arrive as
// plat::EInOutError.
namespace pingtool {

// True when `file` names something that is not a folder.
bool FileExists(const std::filesystem::path& file);

std::filesystem::path HistoryFilePath(const std::filesystem::path& programFolder);

// True when no entry equals `host`, both trimmed and compared without ASCII case.
bool IsNewHost(const std::vector<std::string>& entries, std::string_view host);

// Hands each line of the file, trimmed, to `addEntry` as it is read, so the lines read
// before a failure stay with the caller. CR, CR LF and a bare LF each end a line. No file
// (or a folder of that name) reads as no lines; anything else that is not a regular file
// fails to open.
void ReadHistory(const std::filesystem::path& file,
                 const std::function<void(const std::string&)>& addEntry);

// Rewrites the file with the entries, each trimmed, one per line ending in CR LF. A file that
// cannot be created fails at its first line, or at its close when there are no entries.
void WriteHistory(const std::filesystem::path& file, const std::vector<std::string>& entries);

} // namespace pingtool
