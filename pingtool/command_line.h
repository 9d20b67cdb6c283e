#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What hostprobe answers from its command line alone, before any window or display.
namespace pingtool {

// Answers --help (or -h) and --version on `out`, whichever comes first, with the exit
// status 0. An argument that is neither one of these nor one of Qt's own options
// (-display, -platform, -style, …, with one or two dashes, and the value each takes) is
// named on `err` with the exit status 2, before any window opens. A command line of Qt's
// options alone gets nothing: it goes to the window, where Qt takes them.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err);

} // namespace pingtool
