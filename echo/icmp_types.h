#pragma once

#include "platform/base/exception.h"
#include "platform/base/object.h"
#include "platform/net/icmp_records.h"

#include <cstdint>
#include <functional>
#include <string>

namespace echo {

// The IP options of an echo and the 28-byte header of its reply, in their 32-bit layout.
using IP_OPTION_INFORMATION = plat::net::IP_OPTION_INFORMATION;
using ICMP_ECHO_REPLY = plat::net::ICMP_ECHO_REPLY;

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
