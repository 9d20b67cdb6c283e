#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Where a sign may stand in an integer: before decimal digits only, or before either form,
// so that "-$1" is -1 and "+$10" is 16.
enum class SignedForms { DecimalOnly, DecimalAndHex };

// Reads a whole text as a 32-bit signed integer: leading blanks, then decimal digits
// with an optional sign, or "$" and hexadecimal digits (with an optional sign when `signs`
// allows it). Nothing may follow, not even a blank. Decimal values outside 32 bits do not
// read; hexadecimal ones may use all 32 bits, so "$FFFFFFFF" is -1, and a sign negates
// those 32 bits.
[[nodiscard]] std::optional<int32_t> TryStrToInt(std::string_view text,
                                                 SignedForms signs = SignedForms::DecimalOnly);

// As TryStrToInt, but a text that does not read raises EConvertError naming it.
int32_t StrToInt(std::string_view text, SignedForms signs = SignedForms::DecimalOnly);

// The message of the conversion error for a text that is not an integer.
std::string InvalidIntegerMessage(std::string_view text);

std::string IntToStr(int64_t value);

// The value of a hexadecimal digit in either letter case (decimal digits included).
std::optional<int> HexDigitValue(char c);

} // namespace plat
