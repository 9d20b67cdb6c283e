/*
 * Tries a datagram and then a raw ICMP socket, closing the first that opens and returning an empty
 * text.
 */
#include "tests/support/icmp_socket.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

std::string WhyNoIcmpSocket() {
    struct Kind {
        int type;
        const char* name;
    };
    const Kind kinds[] = {{SOCK_DGRAM, "datagram"}, {SOCK_RAW, "raw"}};
    std::string why = "no ICMP socket can be opened here:";
    for (const Kind& kind : kinds) {
        const int fd = ::socket(AF_INET, kind.type | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
        // Both refusals are kept, so the text may read "datagram (Permission denied) raw
        // (Operation not permitted)" before the closing hint.
        why += std::string(" ") + kind.name + " (" + std::strerror(errno) + ")";
    }
    return why + "; a datagram one needs the group in net.ipv4.ping_group_range, a raw one "
                 "CAP_NET_RAW";
}

} // namespace testing_support
