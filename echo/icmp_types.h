#pragma once

#include "platform/base/exception.h"
#include "platform/base/object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace echo {

// IP options of an echo, in the 32-bit layout of the reply header.
struct IP_OPTION_INFORMATION {
    uint8_t Ttl;
    uint8_t Tos;
    uint8_t Flags;
    uint8_t OptionsSize;
    uint32_t OptionsData; // a reference to option data; 0 here
};

// The header of an echo reply, 28 bytes in its 32-bit layout.
struct ICMP_ECHO_REPLY {
    uint32_t Address; // who answered, network order
    uint32_t Status;  // IP status: 0 success, else 11002..11050
    uint32_t RoundTripTime;
    uint16_t DataSize;
    uint16_t Reserved;
    uint32_t Data; // where the echoed data lay in the reply buffer; 0 here
    IP_OPTION_INFORMATION Options;
};
static_assert(sizeof(ICMP_ECHO_REPLY) == 28);
static_assert(sizeof(IP_OPTION_INFORMATION) == 8);

using TNotifyEvent = std::function<void(plat::TObject* Sender)>;
using TICMPDisplay = std::function<void(plat::TObject* Sender, const std::string& Msg)>;
// `Error` is the number of replies the echo call returned: 0 means none.
using TICMPReply = std::function<void(plat::TObject* Sender, int32_t Error)>;
using TDnsLookupDone = std::function<void(plat::TObject* Sender, uint16_t Error)>;

class TICMPException : public plat::Exception {
public:
    using plat::Exception::Exception;
};

} // namespace echo
