#include "platform/net/winsock.h"

#include "platform/base/numbers.h"
#include "platform/net/last_error.h"
#include "platform/net/resolver.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>

namespace plat::net {
namespace {

std::atomic<int> users{0};
std::atomic<int> startupError{0};

// A character that is no digit at all counts as one too large for any base.
int DigitValue(char c) {
    return plat::HexDigitValue(c).value_or(99);
}

// Reads one part of an address at `pos`: decimal, octal after a leading 0, hexadecimal
// after 0x. Nothing when there are no digits or the value passes 32 bits.
std::optional<uint32_t> ReadPart(const std::string& text, size_t& pos) {
    int base = 10;
    if (pos < text.size() && text[pos] == '0') {
        base = 8;
        ++pos;
        if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
            base = 16;
            ++pos;
        } else {
            // The leading 0 is a digit of its own: "0" alone is zero.
            --pos;
        }
    }
    const size_t start = pos;
    uint64_t value = 0;
    while (pos < text.size() && DigitValue(text[pos]) < base) {
        value = value * base + DigitValue(text[pos]);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        ++pos;
    }
    // "0x" with no digits after it reads as nothing, as in the classic parser.
    if (pos == start)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ParseAddress(const std::string& text) {
    std::array<uint32_t, 4> parts{};
    size_t count = 0;
    size_t pos = 0;
    for (;;) {
        const auto part = ReadPart(text, pos);
        if (!part || count == parts.size())
            return std::nullopt;
        parts[count++] = *part;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            continue;
        }
        break;
    }
    if (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
        return std::nullopt;
    // Every part but the last is one byte; the last fills the bytes that are left.
    uint32_t value = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 0xFF)
            return std::nullopt;
        value |= parts[i] << (8 * (3 - i));
    }
    const uint32_t lastMax = 0xFFFFFFFFu >> (8 * (count - 1));
    if (parts[count - 1] > lastMax)
        return std::nullopt;
    return value | parts[count - 1];
}

uint32_t ToNetworkOrder(uint32_t hostOrder) {
    const std::array<uint8_t, 4> bytes{
        static_cast<uint8_t>(hostOrder >> 24), static_cast<uint8_t>(hostOrder >> 16),
        static_cast<uint8_t>(hostOrder >> 8), static_cast<uint8_t>(hostOrder)};
    uint32_t networkOrder;
    static_assert(sizeof(networkOrder) == sizeof(bytes));
    std::memcpy(&networkOrder, bytes.data(), sizeof(networkOrder));
    return networkOrder;
}

} // namespace

int WSAStartup(uint16_t /*versionRequested*/) {
    if (const int error = startupError.load())
        return error;
    ++users;
    return 0;
}

int WSACleanup() {
    if (users.load() == 0) {
        SetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --users;
    return 0;
}

int WinsockUsers() {
    return users.load();
}

void SetStartupError(int errorCode) {
    startupError = errorCode;
}

uint32_t inet_addr(const std::string& text) {
    const auto address = ParseAddress(text);
    return address ? ToNetworkOrder(*address) : INADDR_NONE;
}

std::string inet_ntoa(uint32_t address) {
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &address, sizeof(address));
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
           std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
}

std::optional<HostEntry> gethostbyname(const std::string& name) {
    HostLookupResult result = CurrentResolver().Resolve(name);
    if (result.error != 0) {
        SetLastError(result.error);
        return std::nullopt;
    }
    return result.entry;
}

} // namespace plat::net
