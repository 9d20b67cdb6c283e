#pragma once

#include "platform/fs/drives.h"

#include <string>
#include <variant>

// A file named either way: the ping tool names its files by host path, the installer by
// Windows path.
namespace plat::fs {

struct HostPath {
    std::string text;
};
struct WindowsPath {
    std::string text;
};
using FilePath = std::variant<HostPath, WindowsPath>;

// The host path a file name stands for (see ResolveWinPath).
Resolution ResolveFilePath(const FilePath& path);

} // namespace plat::fs
