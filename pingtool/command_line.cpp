/*
 * Decides from the arguments alone whether the program ends at once or goes on to its window. A
 * first pass looks for help and version wherever they stand, so they win over an argument that
 * would otherwise be refused. A second pass steps through the rest, one Qt option with its value
 * at a time, and the first argument that fits nothing goes to Refuse. A returned number is the
 * exit status, and nullopt means carry on. The program's own name must not be among the arguments,
 * as it would be refused too.
 */
#include "pingtool/command_line.h"

#include "pingtool/product_texts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pingtool {
namespace {

constexpr char kUsage[] =
    "Usage: hostprobe [--help | --version]\n"
    "Pings hosts from a window: type a host name or a dotted IPv4 address and press Ping.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Qt's own options, such as -display and -platform, are accepted too; any other\n"
    "argument is refused with the exit status 2.\n"
    "Hosts that were found are remembered in Velto.ini beside the program, or in\n"
    "$XDG_CONFIG_HOME/Olvane/Velto.ini (~/.config/Olvane) where the program's folder\n"
    "cannot be written. See hostprobe(1).\n";

// The options the Qt application and its X11 and Wayland platforms take from the command
// line, each followed by its value...
constexpr std::array<std::string_view, 15> kQtOptionsWithValue = {
    "-platform",
    "-platformpluginpath",
    "-platformtheme",
    "-plugin",
    "-qwindowgeometry",
    "-qwindowtitle",
    "-qwindowicon",
    "-session",
    "-display",
    "-geometry",
    "-title",
    "-icon",
    "-name",
    "-style",
    "-stylesheet",
};
// ...or alone.
constexpr std::array<std::string_view, 4> kQtFlags = {"-reverse", "-widgetcount", "-sync",
                                                      "-testability"};
// ...or joined to its value by "=".
constexpr std::array<std::string_view, 3> kQtJoinedOptions = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

template <size_t N>
bool OneOf(std::string_view option, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), option) != names.end();
}

// Qt takes its options with one dash or two.
std::string_view SingleDashed(std::string_view argument) {
    // Drops one dash at most: "--platform" becomes "-platform", while "---sync" becomes "--sync"
    // and matches no name. The result still points into the caller's string.
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    return argument;
}

bool IsJoinedQtOption(std::string_view option) {
    return std::any_of(kQtJoinedOptions.begin(), kQtJoinedOptions.end(),
                       [option](std::string_view name) { return option.starts_with(name); });
}

// The number of arguments that Qt's option at `arguments[at]` spans, or 0 when it is none
// of Qt's.
size_t QtOptionLength(const std::vector<std::string>& arguments, size_t at) {
    const std::string_view option = SingleDashed(arguments[at]);
    // A value option in last place gives 0, so the caller refuses it. What follows the option
    // counts as its value unchecked, even if it starts with a dash.
    if (OneOf(option, kQtOptionsWithValue))
        return at + 1 < arguments.size() ? 2 : 0;
    if (OneOf(option, kQtFlags) || IsJoinedQtOption(option))
        return 1;
    return 0;
}

int Refuse(const std::string& argument, const std::vector<std::string>& arguments, size_t at,
           std::ostream& err) {
    // Repeats the test of QtOptionLength to tell a known option without its value from an unknown
    // one. The messages quote the argument as typed, with both dashes.
    if (OneOf(SingleDashed(argument), kQtOptionsWithValue) && at + 1 == arguments.size())
        err << "hostprobe: option '" << argument << "' needs a value\n";
    else if (argument.starts_with("-"))
        err << "hostprobe: unknown option '" << argument << "'\n";
    else
        err << "hostprobe: unexpected argument '" << argument << "'\n";
    err << "Try 'hostprobe --help' for more information.\n";
    return 2;
}

} // namespace

std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            out << kUsage;
            return 0;
        }
        if (argument == "--version") {
            out << "hostprobe " << HOSTPROBE_VERSION << "\n" << kCopyrightNotice << "\n";
            return 0;
        }
    }
    for (size_t at = 0; at < arguments.size();) {
        const size_t length = QtOptionLength(arguments, at);
        if (length == 0)
            return Refuse(arguments[at], arguments, at, err);
        // The length is 2 only where a next argument exists, so `at` ends exactly at the size:
        // "-display", ":0", "-sync" gives 0, 2, 3.
        at += length;
    }
    return std::nullopt;
}

} // namespace pingtool
