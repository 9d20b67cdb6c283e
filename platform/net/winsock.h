#pragma once

#include "platform/net/ip_address.h"

#include <cstdint>
#include <optional>
#include <string>

// The Windows Sockets calls the echo engine uses: start-up and clean-up, address text
// conversion and the blocking name lookup.
namespace plat::net {

inline constexpr uint32_t INADDR_NONE = 0xFFFFFFFFu;
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// Starts one use of the sockets layer. Returns 0, or the error code when it cannot start.
int WSAStartup(uint16_t versionRequested);
// Ends one use. Returns 0, or SOCKET_ERROR with WSANOTINITIALISED when none is running.
int WSACleanup();
// How many uses are running: started and not yet ended.
int WinsockUsers();
// Makes every later WSAStartup fail with `errorCode`; 0 lets it succeed again. Tests use
// this to see a program cope with a sockets layer that will not start.
void SetStartupError(int errorCode);

// The IPv4 address, in network order, that `text` writes in the classic forms: one to
// four parts separated by dots, each decimal, octal (leading 0) or hexadecimal (0x); the
// last part fills the bytes that remain ("127.1" is 127.0.0.1). A blank may end the
// address, and whatever follows it is ignored. INADDR_NONE for any other text, and so also
// for 255.255.255.255.
uint32_t inet_addr(const std::string& text);

// The dotted decimal text of an address in network order.
std::string inet_ntoa(uint32_t address);

// A host entry: the host's official name and its first IPv4 address, or its first IPv6
// address when it has no IPv4 one.
struct HostEntry {
    std::string officialName;
    IpAddress address;
};

// Looks `name` up, blocking the calling thread: an IPv4 host, else an IPv6 one. Nothing,
// with the resolver's code (11001..11004) as the last error, when there is no entry.
std::optional<HostEntry> gethostbyname(const std::string& name);

} // namespace plat::net
