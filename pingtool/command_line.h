#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What hostprobe answers from its command line alone, before any window or display.
namespace pingtool {

// Answers --help (or -h) and --version on `out`, whichever comes first, and gives the exit
// status 0. Any other command line gets nothing: it goes to the window, where Qt takes its
// own options (-display, -platform, …) from it.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out);

} // namespace pingtool
