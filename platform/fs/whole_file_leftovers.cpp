/*
 * Names the temporary file for a replacement and clears abandoned ones. RemoveLeftNewFiles gets
 * candidate names from the folder index, IsNewFileOf narrows them to the shape NewFileBeside
 * builds, and RemoveIfLeftOver judges each survivor through an open descriptor before unlinking
 * it. Building and matching must change together, or leftovers go unrecognised.
 */
#include "platform/fs/whole_file_leftovers.h"

#include "platform/fs/folder_index.h"
#include "platform/fs/sys.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::fs {
namespace {

// Empty text fails, so a name lacking its PID or count is no match.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes `path` if it is this user's regular file that no writer holds.
void RemoveIfLeftOver(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link fail to open; O_NONBLOCK keeps a FIFO from stalling the
    // open before the type check rejects it.
    auto opened = sys::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!opened.Ok())
        return;
    const int fd = opened.Value();
    auto held = sys::Fstat(fd);
    if (held.Ok() && S_ISREG(held.Value().st_mode) && held.Value().st_uid == ::geteuid() &&
        sys::Flock(fd, LOCK_EX | LOCK_NB).Ok()) {
        // Still the file at the name: not one another cleaner took away and a writer made anew.
        auto atName = sys::Lstat(path);
        if (atName.Ok() && SameFile(atName.Value(), held.Value()))
            sys::Unlink(path);
    }
    // Closing releases the lock, so it comes after the unlink.
    sys::Close(fd);
}

} // namespace

std::string NewFileBeside(const std::string& target, pid_t pid, unsigned count) {
    const std::filesystem::path path = target;
    return (path.parent_path() / ("." + path.filename().string() + "." + std::to_string(pid) + "-" +
                                  std::to_string(count)))
        .string();
}

bool IsNewFileOf(std::string_view name, std::string_view targetName) {
    // The 2 counts both dots; testing the length first keeps the later indexing in range.
    if (name.size() < targetName.size() + 2 || name.front() != '.' ||
        name.substr(1, targetName.size()) != targetName || name[targetName.size() + 1] != '.')
        return false;
    const std::string_view mark = name.substr(targetName.size() + 2);
    // For "a.txt", ".a.txt.41-7" leaves "41-7". A second dash falls into the count and fails the
    // digit test.
    const size_t dash = mark.find('-');
    return dash != std::string_view::npos && AllDigits(mark.substr(0, dash)) &&
           AllDigits(mark.substr(dash + 1));
}

void RemoveLeftNewFiles(const std::string& target) {
    const std::filesystem::path path = target;
    const std::string folder = path.parent_path().string();
    const std::string targetName = path.filename().string();
    // One writing many files into one folder (shortcuts) asks its index, not the whole folder.
    auto names = HiddenNamesInFolder(folder.empty() ? "." : folder, "." + targetName + ".");
    if (!names)
        return;
    for (const std::string& name : *names)
        if (IsNewFileOf(name, targetName))
            RemoveIfLeftOver((std::filesystem::path(folder) / name).string());
}

} // namespace plat::fs
