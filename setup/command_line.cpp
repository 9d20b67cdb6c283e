/*
 * Turns the argument list into one CommandLine in two passes. The first reads the arguments from
 * left to right into an Options record and stops at the first that is unknown, repeated or lacks
 * its value. The second, skipped when --help was read, checks the options against each other, and
 * only then are the mode chosen and the values copied across. Whatever is wrong comes back as a
 * result in mode Bad with its reason in `problem`; nothing is printed here.
 */
#include "setup/command_line.h"

#include <utility>

namespace setup {
namespace {

// The other fields keep their defaults, so a refused command line carries none of the options read
// before the error.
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
    bool list = false;
    // Holds bare names: "--dir=X" is recorded as "--dir", which lets OtherThan compare it with an
    // option's name.
    std::vector<std::string> given; // the options, in the order given
    bool dryRun = false;
    bool allUsers = false;
    std::optional<std::string> dir;
    std::optional<std::string> uninstall;
    std::optional<std::string> verify;
    std::optional<std::string> log;
};

// The value of an option that takes one, "--NAME VALUE" or "--NAME=VALUE", advancing `at`
// past it; nothing when `argument` is not that option. `optionLike` tells whether a next
// argument that begins with "-" is taken as the value.
struct Valued {
    bool matched = false;
    std::string value;
};

// `at` must be a valid index. A missing value comes back as matched with an empty string, which is
// how ReadValued tells it from an argument that is some other option.
Valued ValueOf(const std::string& name, const std::vector<std::string>& arguments, size_t& at,
               bool optionLike) {
    const std::string& argument = arguments[at];
    // The "=" is part of the prefix, so a longer option that merely begins with `name` does not
    // match. "--dir=" matches with an empty value and is reported as lacking one.
    if (argument.starts_with(name + "="))
        return {true, argument.substr(name.size() + 1)};
    if (argument != name)
        return {};
    // With nothing taken, `at` stays on the option itself. For "--log --list" the value is empty,
    // whereas "--dir --list" takes "--list" as the folder, since --dir allows a value that begins
    // with "-".
    if (at + 1 == arguments.size() || (!optionLike && arguments[at + 1].starts_with("-")))
        return {true, ""};
    // Leaves `at` on the value, and the caller's loop then steps past it: for "--dir X --list",
    // `at` goes from 0 to 1 here and to 2 in the loop.
    return {true, arguments[++at]};
}

// An option that takes a value: where it goes, and what a missing value lacks.
struct ValuedOption {
    const char* name;
    // A pointer to the Options member to fill, so that one loop in ReadValued serves every row of
    // the table.
    std::optional<std::string> Options::*value;
    const char* needs;
    bool optionLike; // a value may begin with "-" (a Windows path never does so by mistake)
};

constexpr ValuedOption kValuedOptions[] = {
    {"--dir", &Options::dir, "a folder", true},
    {"--uninstall", &Options::uninstall, "the name of a product", false},
    {"--verify", &Options::verify, "the name of a product", false},
    {"--log", &Options::log, "a file", false},
};

// Reads the option at `at` when it is one that takes a value, into `options`: false when it is
// none of them. `problem` says what is wrong with it, when anything is.
bool ReadValued(const std::vector<std::string>& arguments, size_t& at, Options& options,
                std::string& problem) {
    for (const ValuedOption& valuedOption : kValuedOptions) {
        const Valued read = ValueOf(valuedOption.name, arguments, at, valuedOption.optionLike);
        if (!read.matched)
            continue;
        const std::string option = valuedOption.name;
        std::optional<std::string>& value = options.*valuedOption.value;
        // Both tests come before the assignment below: `value` still holds what an earlier use of
        // the option stored, and that is the only sign of a repeat. An argument given as an empty
        // string counts as missing too.
        if (read.value.empty())
            problem = "option '" + option + "' needs " + valuedOption.needs;
        else if (value)
            problem = "option '" + option + "' given twice";
        value = read.value;
        options.given.push_back(option);
        return true;
    }
    return false;
}

// The first option given besides `option`, when there is one.
std::optional<std::string> OtherThan(const Options& options, const std::string& option) {
    for (const std::string& given : options.given)
        if (given != option)
            return given;
    return std::nullopt;
}

// Why the options read cannot go together; nothing when they can.
std::optional<std::string> Conflict(const Options& options) {
    const std::pair<std::string, bool> alone[] = {{"--list", options.list},
                                                  {"--verify", options.verify.has_value()}};
    // OtherThan is asked for every row, but its answer counts only when that row's option was
    // given. "--list --verify X" is caught by the first row, which names '--verify' as the one
    // that does not go with '--list'.
    for (const auto& [option, asked] : alone)
        if (const auto other = OtherThan(options, option); asked && other)
            return "option '" + *other + "' does not go with '" + option + "'";
    // Chosen by this fixed order, not by the order given: "--dry-run --dir X" is reported as
    // '--dir'. --all-users and --log are left out because they may also go with --uninstall, and
    // have their own tests below.
    const char* installOption = options.dir       ? "--dir"
                                : options.verbose ? "--verbose"
                                : options.dryRun  ? "--dry-run"
                                                  : nullptr;
    // Tested before the need for --unattended. Otherwise "--uninstall P --dir X" would be told to
    // add --unattended, and would be refused again once it had.
    if (options.uninstall && installOption)
        return std::string("option '") + installOption + "' does not go with '--uninstall'";
    if (!options.unattended && installOption)
        return std::string("option '") + installOption + "' needs '--unattended'";
    // The wizard is not run as root on a user's display: an install for all users is made
    // without it.
    if (options.allUsers && !options.unattended && !options.uninstall)
        return "option '--all-users' needs '--unattended' or '--uninstall'";
    if (options.log && !options.unattended && !options.uninstall)
        return "option '--log' needs '--unattended' or '--uninstall'";
    // A dry run writes nothing, a log included.
    if (options.log && options.dryRun)
        return "option '--log' does not go with '--dry-run'";
    return std::nullopt;
}

// True the first time an option is set, false on a repeat, which the caller reports.
bool SetOnce(bool& option) {
    const bool first = !option;
    option = true;
    return first;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    // ReadValued may also advance `at`, past a value in an argument of its own.
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        std::string problem;
        bool first = true;
        // Options with a value are tried first, as they may carry it after "=". The plain ones
        // below must match whole, so "--list=1" ends up as an unknown option.
        if (ReadValued(arguments, at, options, problem)) {
            if (!problem.empty())
                return Bad(problem);
            continue;
        }
        if (argument == "--unattended") {
            first = SetOnce(options.unattended);
        } else if (argument == "--verbose") {
            first = SetOnce(options.verbose);
        } else if (argument == "--list") {
            first = SetOnce(options.list);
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
            return Bad("option '" + argument + "' given twice");
        options.given.push_back(argument);
    }
    CommandLine command;
    // Help wins over a conflict but not over an error of the first pass: "--help --dir X" prints
    // the usage as asked, while "--help --dir" is a bad command line.
    if (options.help) {
        command.mode = CommandLine::Mode::Help;
        return command;
    }
    if (const auto conflict = Conflict(options))
        return Bad(*conflict);
    // Uninstalling has no mode of its own: it stays Wizard or Unattended, and `uninstall` tells it
    // from an install. List and Verify may overwrite the mode below because Conflict has made sure
    // that either stands alone.
    command.mode = options.unattended ? CommandLine::Mode::Unattended : CommandLine::Mode::Wizard;
    if (options.list)
        command.mode = CommandLine::Mode::List;
    if (options.verify)
        command.mode = CommandLine::Mode::Verify;
    command.dir = options.dir;
    command.verbose = options.verbose;
    command.uninstall = options.uninstall;
    // Set whenever the mode is Verify; RunFromCommandLine dereferences it without a test.
    command.verify = options.verify;
    command.log = options.log;
    command.dryRun = options.dryRun;
    command.allUsers = options.allUsers;
    return command;
}

// Written by hand, apart from kValuedOptions and the comparisons in ParseCommandLine: an option
// added or changed there has to be changed here as well.
std::string UsageText() {
    return "Usage: setup [--unattended [--dir WINDOWS-PATH] [--verbose] [--log FILE]]\n"
           "       setup --uninstall PRODUCT [--unattended] [--log FILE]\n"
           "       setup --list\n"
           "       setup --verify PRODUCT\n"
           "       setup --unattended --dry-run [--dir WINDOWS-PATH] [--all-users]\n"
           "       setup --all-users --unattended [--dir WINDOWS-PATH] [--verbose] [--log FILE]\n"
           "       setup --all-users --uninstall PRODUCT [--unattended] [--log FILE]\n"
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
           "  --log FILE          also write what the install or uninstall prints, and\n"
           "                      each item it installs, removes or keeps, to FILE (a\n"
           "                      path on this machine), line by line as it goes; appends\n"
           "  --list              list this user's installed products, one a line: name,\n"
           "                      version, folder, date and state, separated by tabs\n"
           "  --verify PRODUCT    check every file, shortcut, menu entry and folder that\n"
           "                      the installs of PRODUCT made against the disk: installed,\n"
           "                      changed or missing, one a line; writes nothing\n"
           "  --help              print this text\n"
           "\n"
           "Warnings go to standard error, one line each, beginning with \"setup: \"; a\n"
           "question whether to abort is answered Abort.\n"
           "Exit status: 0 installed (or removed, listed, verified as installed, or a dry\n"
           "run found nothing in the way), 1 the installation (or removal, listing, dry run)\n"
           "failed, a verified item is not as installed, or --all-users was refused to a\n"
           "user other than root, 2 bad command line, or no such product to remove or verify.\n"
           "Drive letters stand for the folders that OLVANE_DRIVES maps (see the README).\n";
}

} // namespace setup
