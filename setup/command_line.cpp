#include "setup/command_line.h"

namespace setup {
namespace {

CommandLine Bad(std::string problem) {
    CommandLine bad;
    bad.mode = CommandLine::Mode::Bad;
    bad.problem = std::move(problem);
    return bad;
}

// The options as they were read, before they are checked against each other.
struct Options {
    bool unattended = false;
    bool help = false;
    bool verbose = false;
    std::optional<std::string> dir;
};

bool SetOnce(bool& option) {
    const bool first = !option;
    option = true;
    return first;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        std::optional<std::string> dir;
        if (argument == "--dir") {
            if (at + 1 == arguments.size())
                return Bad("option '--dir' needs a folder");
            dir = arguments[++at];
        } else if (argument.starts_with("--dir=")) {
            dir = argument.substr(6);
        }
        bool first = true;
        if (dir) {
            if (dir->empty())
                return Bad("option '--dir' needs a folder");
            first = !options.dir;
            options.dir = dir;
        } else if (argument == "--unattended") {
            first = SetOnce(options.unattended);
        } else if (argument == "--verbose") {
            first = SetOnce(options.verbose);
        } else if (argument == "--help") {
            first = SetOnce(options.help);
        } else {
            return Bad(argument.starts_with("-") ? "unknown option '" + argument + "'"
                                                 : "unexpected argument '" + argument + "'");
        }
        if (!first)
            return Bad("option '" + (dir ? std::string("--dir") : argument) + "' given twice");
    }
    CommandLine command;
    if (options.help) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    if (!options.unattended && (options.dir || options.verbose))
        return Bad(std::string("option '") + (options.dir ? "--dir" : "--verbose") +
                   "' needs '--unattended'");
    command.mode = options.unattended ? CommandLine::Mode::Unattended : CommandLine::Mode::Wizard;
    command.dir = options.dir;
    command.verbose = options.verbose;
    return command;
}

std::string UsageText() {
    return "Usage: setup [--unattended [--dir WINDOWS-PATH] [--verbose]]\n"
           "       setup --help\n"
           "\n"
           "Installs the product that Setup.lst beside setup lists. Without options, setup\n"
           "walks its wizard on the display.\n"
           "\n"
           "  --unattended        install without a display and without questions, into\n"
           "                      the destination the wizard would offer\n"
           "                      (C:\\Program Files\\Dravo\\PRODUCT); a missing folder is made\n"
           "  --dir WINDOWS-PATH  install into this folder instead, for example\n"
           "                      --dir 'D:\\Tools\\Hostprobe'\n"
           "  --verbose           print the Windows path of each file as it is installed\n"
           "  --help              print this text\n"
           "\n"
           "Warnings go to standard error, one line each, beginning with \"setup: \"; a\n"
           "question whether to abort is answered Abort.\n"
           "Exit status: 0 installed, 1 the installation failed, 2 bad command line.\n"
           "Drive letters stand for the folders that OLVANE_DRIVES maps (see the README).\n";
}

} // namespace setup
