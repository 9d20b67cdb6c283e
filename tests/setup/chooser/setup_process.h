#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

namespace setup_test {

// How a program run as a child process ended, and what it wrote.
struct ProcessResult {
    int exitCode = -1; // -1 when it did not end normally within a minute
    std::string out;
    std::string errors;
};

// The environment of a machine without a display: no X or Wayland display, Qt told to
// use X (so a program that wanted a window system would fail at once), drive C: and
// drive P: at the folders given, Z: the root, and `dataHome` as the user's data folder.
QProcessEnvironment HeadlessEnvironment(const std::filesystem::path& cDrive,
                                        const std::filesystem::path& pDrive,
                                        const std::filesystem::path& dataHome);

ProcessResult RunProcess(const std::filesystem::path& program, const QStringList& arguments,
                         const QProcessEnvironment& environment);

// Where a program is killed: SIGKILL delivered as the process enters `call` for the
// `count`-th time, so that call itself never runs. `when` says what the program is doing
// then, for the name of a test's case.
struct KillPoint {
    const char* when;
    const char* call;
    int count;
};

// Runs `program` traced, killed at `point`; whether it was killed there. A program that
// ends any other way, or that cannot be traced, fails the test.
bool RunKilledAt(const std::filesystem::path& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, const KillPoint& point);

// The lines of `text`, each without its line end.
std::vector<std::string> LinesOf(const std::string& text);

} // namespace setup_test
