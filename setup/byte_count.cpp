/*
 * Turns a byte count into a short number with a unit, where the number of divisions by 1024 picks
 * the entry of kUnits.
 */
#include "setup/byte_count.h"

#include "platform/base/text.h"
#include "platform/fs/real_numbers.h"

#include <array>

namespace setup {
namespace {

constexpr std::array<const char*, 5> kUnits = {"Bytes", "K", "Meg", "Gig", "Tet"};
constexpr double kUnitStep = 1024;

} // namespace

std::string FormatByteCount(double bytes) {
    return FormatByteCount(bytes, plat::fs::ThousandsSeparator());
}

std::string FormatByteCount(double bytes, std::string_view separator) {
    double value = bytes;
    size_t divisions = 0;
    if (value > 400) {
        value /= kUnitStep;
        ++divisions;
        // 1,000,000 stops after one division at about 976.6 K, while 1,048,576 goes on to 1 Meg.
        // The bound on divisions keeps the index inside kUnits.
        while (value >= kUnitStep && divisions + 1 < kUnits.size()) {
            value /= kUnitStep;
            ++divisions;
        }
    }
    return plat::TrimLeft(plat::fs::FormatWholeNumber(value, separator, 7)) + " " +
           kUnits[divisions];
}

} // namespace setup
