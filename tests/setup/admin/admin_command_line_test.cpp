// The command line of the administrator's options: --list and --verify stand alone, --log
// goes with an unattended install or an uninstall.
#include "setup/command_line.h"

#include <gtest/gtest.h>

namespace {

using setup::CommandLine;
using Mode = CommandLine::Mode;

// Parses each row's arguments on their own and compares the outcome with the row. The rows cover
// values given both ways, missing values, repeats, options that exclude each other, and --log with
// and without a run it can belong to.
TEST(AdminCommandLine, EachOptionGoesWhereItBelongs) {
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        std::optional<std::string> verify;
        std::optional<std::string> log;
        std::string problem;
    };
    // A value joined with "=" may begin with a dash, as "-odd name" does, but a separate word such
    // as "--list" after --verify counts as a missing value. In the rows that pair --list with
    // another mode option, the message names --list last, whichever came first on the line.
    // --uninstall alone stays in Wizard mode, and --help wins over --list instead of clashing with
    // it.
    const Case cases[] = {
        {{"--list"}, Mode::List, {}, {}, ""},
        {{"--verify", "Tool"}, Mode::Verify, "Tool", {}, ""},
        {{"--verify=-odd name"}, Mode::Verify, "-odd name", {}, ""},
        {{"--verify"}, Mode::Bad, {}, {}, "option '--verify' needs the name of a product"},
        {{"--verify", "--list"},
         Mode::Bad,
         {},
         {},
         "option '--verify' needs the name of a product"},
        {{"--list", "--list"}, Mode::Bad, {}, {}, "option '--list' given twice"},
        {{"--verify", "A", "--verify", "B"}, Mode::Bad, {}, {}, "option '--verify' given twice"},
        {{"--list", "--unattended"},
         Mode::Bad,
         {},
         {},
         "option '--unattended' does not go with '--list'"},
        {{"--uninstall", "A", "--list"},
         Mode::Bad,
         {},
         {},
         "option '--uninstall' does not go with '--list'"},
        {{"--verify", "A", "--log", "f"},
         Mode::Bad,
         {},
         {},
         "option '--log' does not go with '--verify'"},
        {{"--list", "--verify", "A"},
         Mode::Bad,
         {},
         {},
         "option '--verify' does not go with '--list'"},
        {{"--list", "extra"}, Mode::Bad, {}, {}, "unexpected argument 'extra'"},
        {{"--unattended", "--log", "/tmp/setup.log"}, Mode::Unattended, {}, "/tmp/setup.log", ""},
        {{"--log=/tmp/a b", "--unattended"}, Mode::Unattended, {}, "/tmp/a b", ""},
        {{"--uninstall", "A", "--log", "l"}, Mode::Wizard, {}, "l", ""},
        {{"--uninstall", "A", "--unattended", "--log", "l"}, Mode::Unattended, {}, "l", ""},
        {{"--log", "l"}, Mode::Bad, {}, {}, "option '--log' needs '--unattended' or '--uninstall'"},
        {{"--log"}, Mode::Bad, {}, {}, "option '--log' needs a file"},
        {{"--unattended", "--log", "--verbose"}, Mode::Bad, {}, {}, "option '--log' needs a file"},
        {{"--unattended", "--log", "a", "--log", "b"},
         Mode::Bad,
         {},
         {},
         "option '--log' given twice"},
        {{"--list", "--help"}, Mode::Help, {}, {}, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        const CommandLine command = setup::ParseCommandLine(c.arguments);
        EXPECT_EQ(command.mode, c.mode);
        // Compared in good rows too, where the empty text proves that an accepted line carries no
        // complaint.
        EXPECT_EQ(command.problem, c.problem);
        // For a refused line only the mode and the message are pinned down; what the parser leaves
        // in verify and log is left open.
        if (c.mode == Mode::Bad)
            continue;
        EXPECT_EQ(command.verify, c.verify);
        EXPECT_EQ(command.log, c.log);
    }
}

} // namespace
