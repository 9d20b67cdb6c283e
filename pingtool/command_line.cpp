#include "pingtool/command_line.h"

#include "pingtool/product_texts.h"

namespace pingtool {
namespace {

constexpr char kUsage[] =
    "Usage: hostprobe [--help | --version]\n"
    "Pings hosts from a window: type a host name or a dotted IPv4 address and press Ping.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Qt's own options, such as -display and -platform, are accepted too.\n"
    "Hosts that were found are remembered in Velto.ini beside the program, or in\n"
    "$XDG_CONFIG_HOME/Olvane/Velto.ini (~/.config/Olvane) where the program's folder\n"
    "cannot be written. See hostprobe(1).\n";

} // namespace

std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out) {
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
    return std::nullopt;
}

} // namespace pingtool
