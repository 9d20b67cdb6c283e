/*
 * Builds the text of a ping run's output from the values passed in, keeping no state and adding no
 * line break. The counter line starts at the margin and the others are indented by two spaces, so
 * a round's details stand out beneath its number.
 */
#include "pingtool/output_lines.h"

namespace pingtool {

// With climbRound 3 and repeatRound 2 this gives "3-2" while climbing and "2" otherwise, when
// climbRound is ignored.
std::string CounterLine(int climbRound, int repeatRound, bool climbing) {
    if (climbing)
        return std::to_string(climbRound) + "-" + std::to_string(repeatRound);
    return std::to_string(repeatRound);
}

std::string ResolvingLine(const std::string& host) {
    return "  Resolving host '" + host + "'";
}

std::string HostFoundLine(const std::string& host, const std::string& address) {
    return "  Host '" + host + "' is " + address;
}

std::string UnknownHostLine(const std::string& hostBoxText) {
    return "  Unknown Host '" + hostBoxText + "'";
}

std::string SendingLine(int32_t size, const std::string& name, const std::string& address) {
    return "  Sending " + std::to_string(size) + " bytes to " + name + " (" + address + ")";
}

std::string ReceivedLine(uint32_t dataSize, const std::string& address, uint32_t roundTripMs) {
    return "  Received " + std::to_string(dataSize) + " bytes from " + address + " in " +
           std::to_string(roundTripMs) + " msecs";
}

std::string CannotPingLine(const std::string& address, const std::string& errorText) {
    return "  Cannot ping host (" + address + ") : " + errorText;
}

} // namespace pingtool
