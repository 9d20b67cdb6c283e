#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace plat {

// Writes `bytes` to `file` on the host, readable by everyone, replacing any file of that
// name. They are written beside it under a temporary name and renamed over it, so a
// reader sees the old content or the new, never half of it, and a failed write leaves
// the old file as it was. Gives the errno of the step that failed.
std::error_code ReplaceFileContent(const std::filesystem::path& file, std::string_view bytes);

} // namespace plat
