/*
 * Turns a folder tree into a map from relative path to a text of its lstat fields, with a content
 * hash for regular files, so that two states compare with ==.
 */
#include "tests/setup/chooser/folder_snapshot.h"

#include "tests/support/temp_dir.h"

#include <functional>
#include <sys/stat.h>

namespace setup_test {
namespace {

std::string Described(const std::filesystem::path& path) {
    struct stat info {};
    // A failed lstat becomes a text of its own, so it shows as a difference instead of ending the
    // test.
    if (::lstat(path.c_str(), &info) != 0)
        return "unreadable";
    std::string described = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                            std::to_string(info.st_size) + " " +
                            std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec);
    if (S_ISREG(info.st_mode))
        described +=
            " " + std::to_string(std::hash<std::string>{}(testing_support::ReadFile(path)));
    return described;
}

} // namespace

FolderSnapshot SnapshotOf(const std::filesystem::path& folder) {
    FolderSnapshot snapshot{{".", Described(folder)}};
    // A missing folder, a file or a link gives just the "." entry; iterating a missing folder
    // would throw.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder)))
        return snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        snapshot[std::filesystem::relative(entry.path(), folder).string()] =
            Described(entry.path());
    return snapshot;
}

} // namespace setup_test
