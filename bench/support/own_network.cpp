/*
 * Isolates a process's network through Linux namespaces and sets its kernel's echo replies through
 * /proc.
 */
#include "bench/support/own_network.h"

#include <cstdio>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

bool EnterOwnNetworkNamespace() {
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    // The socket sends nothing; it only gives the ioctl a descriptor.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
    request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    const bool up = fd >= 0 && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        ::close(fd);
    return up;
}

bool SetEchoIgnored(bool ignored) {
    std::ofstream setting("/proc/sys/net/ipv4/icmp_echo_ignore_all");
    setting << (ignored ? "1" : "0");
    // The digit sits in the stream's buffer until the flush, so only then does a refused write
    // show.
    return static_cast<bool>(setting.flush());
}

} // namespace bench
