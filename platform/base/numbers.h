#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Reads a whole text as a 32-bit signed integer: leading blanks, then decimal digits
// with an optional sign, or "$" and hexadecimal digits. Nothing may follow, not even a
// blank. Decimal values outside 32 bits do not read; hexadecimal ones may use all 32
// bits, so "$FFFFFFFF" is -1.
std::optional<int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but a text that does not read raises EConvertError naming it.
int32_t StrToInt(std::string_view text);

// The message of the conversion error for a text that is not an integer.
std::string InvalidIntegerMessage(std::string_view text);

std::string IntToStr(int64_t value);

// The value of a hexadecimal digit in either letter case (decimal digits included).
std::optional<int> HexDigitValue(char c);

} // namespace plat
