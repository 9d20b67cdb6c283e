// hostprobe's own options, answered before any window: what each command line prints and
// the exit status, or that it goes on to the window.
#include "pingtool/command_line.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

TEST(CommandLine, HelpAndVersionAnswerAloneAndEverythingElseGoesToTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string firstLine; // of what is printed
    };
    const Case cases[] = {
        {{"--version"}, 0, "hostprobe 1.05"},
        {{"--help"}, 0, "Usage: hostprobe [--help | --version]"},
        {{"-h"}, 0, "Usage: hostprobe [--help | --version]"},
        {{"-platform", "offscreen", "--version"}, 0, "hostprobe 1.05"},
        {{"--version", "--help"}, 0, "hostprobe 1.05"},
        {{}, std::nullopt, ""},
        {{"-platform", "offscreen"}, std::nullopt, ""},
        {{"--versions"}, std::nullopt, ""},
        {{"-help"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::ostringstream out;
        EXPECT_EQ(pingtool::AnswerCommandLine(c.arguments, out), c.status);
        std::string printed = out.str();
        EXPECT_EQ(printed.substr(0, printed.find('\n')), c.firstLine);
        if (c.status) {
            EXPECT_EQ(printed.back(), '\n');
        }
    }
}

} // namespace
