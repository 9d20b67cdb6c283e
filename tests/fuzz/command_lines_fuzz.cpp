// Both programs' command lines, from arguments an input spells (separated by NUL bytes):
// - setup: a command line it accepts, written again in either form of each option and in
//   another order, means the same; one it refuses says why;
// - hostprobe: an answer goes to the one stream it belongs on, and a command line it leaves
//   to Qt is left to Qt again with each of Qt's options written with the other number of
//   dashes.
#include "pingtool/command_line.h"
#include "setup/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using setup::CommandLine;

std::vector<std::string> Arguments(std::string_view bytes) {
    std::vector<std::string> arguments;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        arguments.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return arguments;
}

bool SameMeaning(const CommandLine& a, const CommandLine& b) {
    return a.mode == b.mode && a.dir == b.dir && a.verbose == b.verbose &&
           a.uninstall == b.uninstall && a.verify == b.verify && a.log == b.log &&
           a.dryRun == b.dryRun && a.allUsers == b.allUsers && a.problem == b.problem;
}

// An option's value as one argument joined by "=", or as the next argument where that
// reads as the value.
void AddValued(std::vector<std::vector<std::string>>& options, const std::string& name,
               const std::string& value, bool joined) {
    if (joined || (name != "--dir" && value.starts_with("-")))
        options.push_back({name + "=" + value});
    else
        options.push_back({name, value});
}

// What `command` means, written as arguments: the forms and the order `choice` picks.
std::vector<std::string> Written(const CommandLine& command, uint8_t choice) {
    if (command.mode == CommandLine::Mode::Help)
        return {"--help"};
    std::vector<std::vector<std::string>> options;
    if (command.mode == CommandLine::Mode::Unattended)
        options.push_back({"--unattended"});
    if (command.mode == CommandLine::Mode::List)
        options.push_back({"--list"});
    if (command.verify)
        AddValued(options, "--verify", *command.verify, choice & 1);
    if (command.dir)
        AddValued(options, "--dir", *command.dir, choice & 1);
    if (command.verbose)
        options.push_back({"--verbose"});
    if (command.uninstall)
        AddValued(options, "--uninstall", *command.uninstall, choice & 2);
    if (command.log)
        AddValued(options, "--log", *command.log, choice & 2);
    if (command.dryRun)
        options.push_back({"--dry-run"});
    if (command.allUsers)
        options.push_back({"--all-users"});
    if (!options.empty())
        std::rotate(options.begin(), options.begin() + (choice >> 2) % options.size(),
                    options.end());
    std::vector<std::string> arguments;
    for (const auto& option : options)
        arguments.insert(arguments.end(), option.begin(), option.end());
    return arguments;
}

void CheckSetup(const std::vector<std::string>& arguments, uint8_t choice) {
    const CommandLine command = setup::ParseCommandLine(arguments);
    if ((command.mode == CommandLine::Mode::Bad) == command.problem.empty())
        std::abort();
    if (command.mode == CommandLine::Mode::Bad)
        return;
    if (!SameMeaning(setup::ParseCommandLine(Written(command, choice)), command))
        std::abort();
}

struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Answer AnswerOf(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const auto status = pingtool::AnswerCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The arguments with every one that starts with a single dash given two, and the other way
// round, as Qt takes either; but "-h" is hostprobe's own short help, which "--h" is not.
std::vector<std::string> OtherDashes(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
        if (argument.starts_with("--") && argument.size() > 2 && argument[2] != '-' &&
            argument != "--h")
            argument.erase(0, 1);
        else if (argument.starts_with("-") && argument.size() > 1 && argument[1] != '-' &&
                 argument != "-h")
            argument.insert(0, "-");
    }
    return arguments;
}

void CheckHostprobe(const std::vector<std::string>& arguments) {
    const Answer answer = AnswerOf(arguments);
    const bool asked = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        return a == "--help" || a == "-h" || a == "--version";
    });
    if (asked != (answer.status == 0) || (answer.status == 0) != !answer.out.empty() ||
        (answer.status == 2) != !answer.err.empty() ||
        (answer.status && *answer.status != 0 && *answer.status != 2))
        std::abort();
    if (!answer.status && AnswerOf(OtherDashes(arguments)).status)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto arguments =
        Arguments(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    CheckSetup(arguments, data[0]);
    CheckHostprobe(arguments);
    return 0;
}
