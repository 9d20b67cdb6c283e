#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat::fs {

// The new files that a whole-file writer killed outright (kill -9, a power cut) leaves
// beside the files it was replacing, and their removal. A writer holds a lock on its new
// file from the moment it makes it until the rename has put it in place; the system lets
// go of the lock when the writer ends, however it ends. A new file that no one holds is
// therefore left over, wherever its writer ran (another PID namespace, another machine
// sharing the folder and its locks).

// The name of the new file beside `target` made by process `pid` as its `count`-th:
// ".NAME.PID-COUNT".
std::string NewFileBeside(const std::string& target, pid_t pid, unsigned count);

// Whether `name` has the form of a new file's name for a target named `targetName`.
bool IsNewFileOf(std::string_view name, std::string_view targetName);

// Removes the new files left over beside `target` that belong to this user. Only the target's own
// new files are looked at, never other names in its folder, which may be the user's (a
// ".notes.2024-12" in a folder a graph is saved to). Each is taken only while no writer holds it,
// and only while it is still the file at its name. One that cannot be examined or removed stays;
// the write that asked goes on.
void RemoveLeftNewFiles(const std::string& target);

} // namespace plat::fs
