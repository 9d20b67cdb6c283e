/*
 * Passes a host path through as it stands and resolves only a Windows path.
 */
#include "platform/fs/file_path.h"

namespace plat::fs {

Resolution ResolveFilePath(const FilePath& path) {
    if (const auto* host = std::get_if<HostPath>(&path))
        return {0, host->text};
    return ResolveWinPath(std::get<WindowsPath>(path).text);
}

} // namespace plat::fs
