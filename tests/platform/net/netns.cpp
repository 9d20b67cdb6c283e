#include "tests/platform/net/netns.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace net_testing {
namespace {

std::string BringUpLoopback() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("socket: ") + std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) < 0)
        failure = std::string("SIOCGIFFLAGS: ") + std::strerror(errno);
    request.ifr_flags |= IFF_UP;
    if (failure.empty() && ::ioctl(fd, SIOCSIFFLAGS, &request) < 0)
        failure = std::string("SIOCSIFFLAGS: ") + std::strerror(errno);
    ::close(fd);
    return failure;
}

} // namespace

std::string RunInNewNetworkNamespace(const std::function<void()>& body) {
    std::string failure;
    // A network namespace belongs to a thread, not to the whole process, so a thread of
    // our own can enter one and leave the rest of the test where it was.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            failure = std::string("cannot make a network namespace: ") + std::strerror(errno);
            return;
        }
        failure = BringUpLoopback();
        if (failure.empty())
            body();
    });
    inside.join();
    return failure;
}

bool RunCommand(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool WriteIpv4Setting(const std::string& name, const std::string& value) {
    std::ofstream setting("/proc/sys/net/ipv4/" + name);
    setting << value;
    setting.flush();
    return static_cast<bool>(setting);
}

} // namespace net_testing
