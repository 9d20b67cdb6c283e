#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Folder and file operations on Windows paths. Each failure returns false (or
// INVALID_FILE_ATTRIBUTES) and leaves the Windows error code in GetLastError().
namespace plat::fs {

inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Makes one folder; its parent must exist. An existing folder fails with 183. The second
// form also gives the host path of the folder made.
[[nodiscard]] bool CreateDirectory(std::string_view winPath);
[[nodiscard]] bool CreateDirectory(std::string_view winPath, std::string& host);
// Makes a folder with every missing folder above it, parents first. A trailing backslash
// is ignored; folders that exist (and drive roots) are left alone. The second form adds
// the host path of each folder it made to `made`, in the order made.
[[nodiscard]] bool ForceDirectories(std::string_view winPath);
[[nodiscard]] bool ForceDirectories(std::string_view winPath, std::vector<std::string>& made);
[[nodiscard]] bool DirectoryExists(std::string_view winPath);
[[nodiscard]] bool FileExists(std::string_view winPath);
[[nodiscard]] bool DeleteFile(std::string_view winPath);
// Whether the name is a symbolic link, or a file with other hard links: a file opened
// to be written whole under such a name replaces the name rather than writing the file
// (see BinaryFile::Open). False, with the last error set, when the name cannot be found.
[[nodiscard]] bool IsLinkedName(std::string_view winPath);

// Read-only is the absence of every write permission bit. Hidden, system and archive live
// in the extended attribute user.DOSATTRIB (text "0x%x"); where the file system keeps no
// such attributes they read as clear and are not stored. Folders carry
// FILE_ATTRIBUTE_DIRECTORY; a file with no attribute at all reads FILE_ATTRIBUTE_NORMAL.
[[nodiscard]] uint32_t GetFileAttributes(std::string_view winPath);
// Sets the attributes whole: 0 or FILE_ATTRIBUTE_NORMAL clears them all.
[[nodiscard]] bool SetFileAttributes(std::string_view winPath, uint32_t attributes);

} // namespace plat::fs
