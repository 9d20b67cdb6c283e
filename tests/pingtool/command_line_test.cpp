// hostprobe's own options, answered before any window: what each command line prints and
// the exit status, or that it goes on to the window.
#include "pingtool/command_line.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

TEST(CommandLine, HelpVersionAndUnknownArgumentsAnswerAloneAndQtOptionsGoToTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string printed; // the first line on standard output
        std::string error;   // the first line on standard error
    };
    const Case cases[] = {
        {{"--version"}, 0, "hostprobe 1.05", ""},
        {{"--help"}, 0, "Usage: hostprobe [--help | --version]", ""},
        {{"-h"}, 0, "Usage: hostprobe [--help | --version]", ""},
        {{"-platform", "offscreen", "--version"}, 0, "hostprobe 1.05", ""},
        {{"--version", "--help"}, 0, "hostprobe 1.05", ""},
        {{"--frobnicate", "--help"}, 0, "Usage: hostprobe [--help | --version]", ""},
        {{}, std::nullopt, "", ""},
        {{"-platform", "offscreen"}, std::nullopt, "", ""},
        {{"--platform", "offscreen", "-display", ":1", "-reverse"}, std::nullopt, "", ""},
        {{"-style", "Fusion", "-stylesheet=a.qss", "--qwindowtitle", "x"}, std::nullopt, "", ""},
        // A value that looks like an option is still the value of Qt's option.
        {{"-qwindowtitle", "--frobnicate"}, std::nullopt, "", ""},
        {{"--frobnicate"}, 2, "", "hostprobe: unknown option '--frobnicate'"},
        {{"-platform", "offscreen", "-x"}, 2, "", "hostprobe: unknown option '-x'"},
        {{"--versions"}, 2, "", "hostprobe: unknown option '--versions'"},
        {{"-help"}, 2, "", "hostprobe: unknown option '-help'"},
        {{"example.com"}, 2, "", "hostprobe: unexpected argument 'example.com'"},
        {{"-reverse", "-platform"}, 2, "", "hostprobe: option '-platform' needs a value"},
        {{"-"}, 2, "", "hostprobe: unknown option '-'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(pingtool::AnswerCommandLine(c.arguments, out, err), c.status);
        const std::string printed = out.str();
        const std::string error = err.str();
        EXPECT_EQ(printed.substr(0, printed.find('\n')), c.printed);
        EXPECT_EQ(error.substr(0, error.find('\n')), c.error);
        if (!printed.empty()) {
            EXPECT_EQ(printed.back(), '\n');
        }
        if (!error.empty()) {
            EXPECT_EQ(error.back(), '\n');
        }
    }
}

} // namespace
