#pragma once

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

} // namespace plat::fs
