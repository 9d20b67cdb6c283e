#include "pingtool/address_climb.h"

#include "platform/base/text.h"
#include "platform/net/ip_address.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pingtool {
namespace {

// Cuts the part before the first "." off `rest`, together with the "."; with no "."
// left the part is empty and `rest` stays as it is.
std::string_view TakePart(std::string_view& rest) {
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return {};
    std::string_view part = rest.substr(0, dot);
    rest.remove_prefix(dot + 1);
    return part;
}

// Leading blanks, an optional sign, then the digits up to the first other character.
// Values are held far beyond a byte so that any part above 255 still carries.
int64_t ReadPart(std::string_view part) {
    size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    constexpr int64_t limit = int64_t{1} << 40;
    int64_t value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (part[i] - '0'));
    return negative ? -value : value;
}

// The IPv6 address the host box's text writes, blanks around it allowed.
std::optional<plat::net::IpAddress> Ipv6AddressIn(std::string_view text) {
    return plat::net::ParseIpv6Address(plat::Trim(text));
}

// The address after `address`: its last group stepped, carrying into the groups before it.
std::string NextIpv6Address(plat::net::IpAddress address) {
    for (size_t i = address.bytes.size(); i-- > 0;) {
        if (++address.bytes[i] != 0)
            break;
    }
    return plat::net::AddressText(address);
}

} // namespace

bool HasLetters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), plat::IsAsciiLetter) && !Ipv6AddressIn(text);
}

std::string NextAddress(std::string_view address) {
    if (const auto address6 = Ipv6AddressIn(address))
        return NextIpv6Address(*address6);
    std::string_view rest = address;
    std::array<int64_t, 4> parts{};
    for (size_t i = 0; i < 3; ++i)
        parts[i] = ReadPart(TakePart(rest));
    parts[3] = ReadPart(rest.substr(0, 255));

    bool carry = true;
    for (size_t i = 3; i > 0 && carry; --i) {
        parts[i] += 1;
        carry = parts[i] > 255;
        if (carry)
            parts[i] = 0;
    }
    if (carry)
        parts[0] = parts[0] >= 255 ? 1 : parts[0] + 1;

    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

} // namespace pingtool
