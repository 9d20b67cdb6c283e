#pragma once

#include <string>

namespace testing_support {

// Why this process cannot open an ICMP socket of either kind (a datagram socket needs the
// group in net.ipv4.ping_group_range, a raw one CAP_NET_RAW), or an empty text when it can.
// Tests about real echoes skip with it.
std::string WhyNoIcmpSocket();

} // namespace testing_support
