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
    bool dryRun = false;
    bool allUsers = false;
    std::optional<std::string> dir;
    std::optional<std::string> uninstall;
};

// The value of an option that takes one, "--NAME VALUE" or "--NAME=VALUE", advancing `at`
// past it; nothing when `argument` is not that option. `optionLike` tells whether a next
// argument that begins with "-" is taken as the value.
struct Valued {
    bool matched = false;
    std::string value;
};

Valued ValueOf(const std::string& name, const std::vector<std::string>& arguments, size_t& at,
               bool optionLike) {
    const std::string& argument = arguments[at];
    if (argument.starts_with(name + "="))
        return {true, argument.substr(name.size() + 1)};
    if (argument != name)
        return {};
    if (at + 1 == arguments.size() || (!optionLike && arguments[at + 1].starts_with("-")))
        return {true, ""};
    return {true, arguments[++at]};
}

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
        const Valued dir = ValueOf("--dir", arguments, at, true);
        const Valued product =
            dir.matched ? Valued{} : ValueOf("--uninstall", arguments, at, false);
        bool first = true;
        std::string option = argument;
        if (dir.matched) {
            if (dir.value.empty())
                return Bad("option '--dir' needs a folder");
            option = "--dir";
            first = !options.dir;
            options.dir = dir.value;
        } else if (product.matched) {
            if (product.value.empty())
                return Bad("option '--uninstall' needs the name of a product");
            option = "--uninstall";
            first = !options.uninstall;
            options.uninstall = product.value;
        } else if (argument == "--unattended") {
            first = SetOnce(options.unattended);
        } else if (argument == "--verbose") {
            first = SetOnce(options.verbose);
        } else if (argument == "--dry-run") {
            first = SetOnce(options.dryRun);
        } else if (argument == "--all-users") {
            first = SetOnce(options.allUsers);
        } else if (argument == "--help") {
            first = SetOnce(options.help);
        } else {
            return Bad(argument.starts_with("-") ? "unknown option '" + argument + "'"
                                                 : "unexpected argument '" + argument + "'");
        }
        if (!first)
            return Bad("option '" + option + "' given twice");
    }
    CommandLine command;
    if (options.help) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    const char* installOption = options.dir       ? "--dir"
                                : options.verbose ? "--verbose"
                                : options.dryRun  ? "--dry-run"
                                                  : nullptr;
    if (options.uninstall && installOption)
        return Bad(std::string("option '") + installOption + "' does not go with '--uninstall'");
    if (!options.unattended && installOption)
        return Bad(std::string("option '") + installOption + "' needs '--unattended'");
    // The wizard is not run as root on a user's display: an install for all users is made
    // without it.
    if (options.allUsers && !options.unattended && !options.uninstall)
        return Bad("option '--all-users' needs '--unattended' or '--uninstall'");
    command.mode = options.unattended ? CommandLine::Mode::Unattended : CommandLine::Mode::Wizard;
    command.dir = options.dir;
    command.verbose = options.verbose;
    command.uninstall = options.uninstall;
    command.dryRun = options.dryRun;
    command.allUsers = options.allUsers;
    return command;
}

std::string UsageText() {
    return "Usage: setup [--unattended [--dir WINDOWS-PATH] [--verbose]]\n"
           "       setup --uninstall PRODUCT [--unattended]\n"
           "       setup --unattended --dry-run [--dir WINDOWS-PATH] [--all-users]\n"
           "       setup --all-users --unattended [--dir WINDOWS-PATH] [--verbose]\n"
           "       setup --all-users --uninstall PRODUCT [--unattended]\n"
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
           "  --dry-run           print where each file, shortcut and menu entry would go,\n"
           "                      what it would replace and the space needed and found,\n"
           "                      making the same checks, and write nothing at all\n"
           "  --all-users         install for every user of this machine (root only): the\n"
           "                      record under /var/lib/dravo-setup, menu entries in\n"
           "                      /usr/local/share/applications, C: in /opt/Olvane/drive_c;\n"
           "                      with --uninstall, remove such an install\n"
           "  --uninstall PRODUCT remove what the installs of PRODUCT (its name as shown)\n"
           "                      made for this user, and nothing else: files changed since\n"
           "                      and folders holding anything else are kept; asks first on\n"
           "                      the display, or with --unattended asks nothing\n"
           "  --help              print this text\n"
           "\n"
           "Warnings go to standard error, one line each, beginning with \"setup: \"; a\n"
           "question whether to abort is answered Abort.\n"
           "Exit status: 0 installed (or removed, or a dry run found nothing in the way),\n"
           "1 the installation (or removal, or the dry run) failed or --all-users was refused\n"
           "to a user other than root, 2 bad command line, or no such product to remove.\n"
           "Drive letters stand for the folders that OLVANE_DRIVES maps (see the README).\n";
}

} // namespace setup
