/*
 * Builds the text that explains a refused ICMP socket and reads the kernel setting it quotes. The
 * two steps are separate: ReadPingGroupRange returns the raw line, and PingHandleAdvice passes it
 * through TwoGroupIds before quoting it, so the wording can be produced from any string without
 * touching a file.
 */
#include "pingtool/ping_handle_advice.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pingtool {
namespace {

// Compared character for character with the caller's message, so a change of wording on either
// side turns the advice off.
constexpr char kPingHandleError[] = "Unable to get ping handle";
constexpr char kRangeFile[] = "/proc/sys/net/ipv4/ping_group_range";

// The range as two group IDs separated by one space, or nothing when the text is not two
// numbers: the file is shown only as the kernel writes it.
std::optional<std::string> TwoGroupIds(const std::string& text) {
    std::istringstream in(text);
    std::string low, high, rest;
    // The third read must fail: "0 10 5" is refused, while "0\t2147483647" passes because
    // extraction skips any white space.
    if (!(in >> low >> high) || (in >> rest))
        return std::nullopt;
    const auto isNumber = [](const std::string& word) {
        // Ten digits are enough for 4294967295, the largest 32-bit value; a sign fails the digit
        // test, so "-1" gives no range.
        return word.size() <= 10 &&
               std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!isNumber(low) || !isNumber(high))
        return std::nullopt;
    return low + " " + high;
}

} // namespace

std::string PingHandleAdvice(const std::string& error,
                             const std::optional<std::string>& pingGroupRange) {
    if (error != kPingHandleError)
        return "";
    const std::optional<std::string> range =
        pingGroupRange ? TwoGroupIds(*pingGroupRange) : std::nullopt;
    const std::string now = range ? "is \"" + *range + "\"" : "could not be read";
    return std::string("hostprobe: ") + kPingHandleError +
           ": no ICMP socket could be opened. Ordinary users may open ICMP datagram sockets "
           "only when their group lies in net.ipv4.ping_group_range, which " +
           now +
           "; a raw ICMP socket needs root or CAP_NET_RAW.\n"
           "hostprobe: an administrator lets every user ping with the one line:\n"
           "  sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n"
           "hostprobe: (kept across restarts in a file under /etc/sysctl.d; see hostprobe(1))\n";
}

std::optional<std::string> ReadPingGroupRange() {
    std::ifstream file(kRangeFile);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::nullopt;
    return line;
}

} // namespace pingtool
