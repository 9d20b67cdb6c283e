#pragma once

#include "platform/net/icmp_records.h"
#include "platform/net/ip_address.h"
#include "platform/net/modules.h"

#include <cstdint>

// The ICMP helper module "icmp.dll": its entry point types and our implementation of it
// over Linux ICMP sockets.
namespace plat::net {

using HANDLE = intptr_t;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

using IcmpCreateFileProc = HANDLE (*)();
using Icmp6CreateFileProc = HANDLE (*)();
using IcmpCloseHandleProc = int (*)(HANDLE handle);
using IcmpSendEchoProc = uint32_t (*)(HANDLE handle, uint32_t destination, const void* requestData,
                                      uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                                      void* replyBuffer, uint32_t replySize, uint32_t timeoutMs);
using IcmpRoundTripUsProc = uint32_t (*)(HANDLE handle);
using Icmp6SendEcho2Proc = uint32_t (*)(HANDLE handle, const IpAddress* destination,
                                        const void* requestData, uint16_t requestSize,
                                        const IP_OPTION_INFORMATION* options, void* replyBuffer,
                                        uint32_t replySize, uint32_t timeoutMs);

// Opens an ICMP socket: a datagram one where the system lets this process open it, a raw
// one otherwise. INVALID_HANDLE_VALUE, with the errno as the last error, when neither
// opens.
HANDLE IcmpCreateFile();
// Closes a handle. Nonzero on success; 0 with ERROR_INVALID_HANDLE for an unknown one. An
// echo under way on the handle in another thread ends at once, failing with
// ERROR_OPERATION_ABORTED.
int IcmpCloseHandle(HANDLE handle);
// Sends one echo request to `destination` (network order) and waits up to `timeoutMs` for
// its reply. Returns 1 with the reply header and echoed data in `replyBuffer`, or 0 with
// the IP status as the last error; the header's Status holds it too.
uint32_t IcmpSendEcho(HANDLE handle, uint32_t destination, const void* requestData,
                      uint16_t requestSize, const IP_OPTION_INFORMATION* options, void* replyBuffer,
                      uint32_t replySize, uint32_t timeoutMs);

// Opens an ICMPv6 socket, as IcmpCreateFile opens an ICMP one; its handle serves
// Icmp6SendEcho2, IcmpRoundTripUs and IcmpCloseHandle.
HANDLE Icmp6CreateFile();
// Sends one ICMPv6 echo request to `destination` and waits up to `timeoutMs`, as
// IcmpSendEcho does: options' Ttl is the hop limit and Tos the traffic class. The reply
// buffer receives an ICMPV6_ECHO_REPLY header, then the echoed data.
uint32_t Icmp6SendEcho2(HANDLE handle, const IpAddress* destination, const void* requestData,
                        uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                        void* replyBuffer, uint32_t replySize, uint32_t timeoutMs);

// The round trip of the last echo on `handle` in microseconds: its reply header's
// RoundTripTime before that was cut to whole milliseconds (0 where the echo got no answer,
// and before the first). 0 with ERROR_INVALID_HANDLE for an unknown handle.
uint32_t IcmpRoundTripUs(HANDLE handle);

enum class EchoSocketKind { Datagram, Raw };
// The kind of socket behind a handle from IcmpCreateFile.
EchoSocketKind IcmpHandleKind(HANDLE handle);

inline constexpr int ERROR_INVALID_HANDLE = 6;
inline constexpr int ERROR_OPERATION_ABORTED = 995;

// The entry points of our ICMP module by name.
ModuleExports SystemIcmpExports();

// The name the ICMP module is registered under, with the entry points above.
inline constexpr const char* IcmpModuleName = "icmp.dll";

} // namespace plat::net
