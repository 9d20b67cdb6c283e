#pragma once

#include <optional>
#include <string>

// What hostprobe says on standard error beside the box "Unable to get ping handle", which
// the window itself keeps as it is: why no ICMP socket could be opened and the one
// setting an administrator changes.
namespace pingtool {

// The lines for standard error when `error` is the message of the failure to open an
// ICMP socket, or "" for every other error. `pingGroupRange` is what
// /proc/sys/net/ipv4/ping_group_range holds, or nothing when it could not be read.
std::string PingHandleAdvice(const std::string& error,
                             const std::optional<std::string>& pingGroupRange);

// Reads /proc/sys/net/ipv4/ping_group_range of this process's network namespace.
std::optional<std::string> ReadPingGroupRange();

} // namespace pingtool
