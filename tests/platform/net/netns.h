#pragma once

#include <functional>
#include <string>

namespace net_testing {

// Runs `body` on a thread of its own inside a fresh network namespace with its loopback
// interface up, and waits for it. Sockets the body opens, commands it runs and the
// /proc/sys/net settings it writes all belong to that namespace, which goes when the
// thread ends. Returns an empty text, or why the namespace could not be made.
std::string RunInNewNetworkNamespace(const std::function<void()>& body);

// Inside such a namespace: runs a shell command; true when it succeeds.
bool RunCommand(const std::string& command);
// Inside such a namespace: writes `value` to the setting under /proc/sys/net/ipv4/.
bool WriteIpv4Setting(const std::string& name, const std::string& value);

} // namespace net_testing
