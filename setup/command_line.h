#pragma once

#include <optional>
#include <string>
#include <vector>

namespace setup {

// What setup was asked to do by its command line.
struct CommandLine {
    enum class Mode {
        Wizard,     // no arguments: the wizard on the display
        Unattended, // --unattended: install without a display or questions
        List,       // --list: list the installed products
        Verify,     // --verify: check an installed product against the disk
        Help,       // --help: print the usage
        Bad,        // anything else: `problem` says what
    };
    Mode mode = Mode::Wizard;
    std::optional<std::string> dir; // --dir: the destination folder, in Windows form
    bool verbose = false;           // --verbose: name each file as it is installed
    // --uninstall: the product to remove, by its name as shown; in the Wizard mode its
    // questions and progress are shown on the display, in the Unattended mode there are none
    std::optional<std::string> uninstall;
    std::optional<std::string> verify; // --verify: the product to check, by its name as shown
    // --log: the file (a host path) that also receives what an install or uninstall prints
    // and each item it installs, removes or keeps
    std::optional<std::string> log;
    // --dry-run: with --unattended, tell what the install would do and write nothing
    bool dryRun = false;
    // --all-users: install for every user of the machine, or uninstall such an install; run
    // by root alone, with --unattended or --uninstall
    bool allUsers = false;
    std::string problem;
};

// Reads the arguments after the program's name. Every argument must be one of the
// options below; --dir takes the next argument (or "--dir=FOLDER"), and --dir, --verbose and
// --dry-run belong to --unattended and an install; --all-users to --unattended or --uninstall.
// --uninstall, --verify and --log take the next argument unless it is another option (or
// "--uninstall=PRODUCT", for any name). --log belongs to --unattended or --uninstall, and not
// to a dry run; --list and --verify go with no other option. An option given twice is a bad
// command line.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
std::string UsageText();

} // namespace setup
