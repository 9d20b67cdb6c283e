/*
 * Converts host names to their ASCII form with libidn2, handing the input back when there is
 * nothing to convert or the conversion fails.
 */
#include "echo/ascii_host.h"

#include <algorithm>
#include <cstdlib>
#include <idn2.h>
#include <memory>

namespace echo {

std::string AsciiHostName(const std::string& host) {
    const bool ascii = std::all_of(host.begin(), host.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return host;
    char* converted = nullptr;
    if (idn2_to_ascii_8z(host.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) !=
        IDN2_OK)
        return host;
    // Frees the library's buffer after the returned string has copied it.
    const std::unique_ptr<char, decltype(&std::free)> owned(converted, &std::free);
    return owned.get();
}

} // namespace echo
