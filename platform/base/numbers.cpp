/*
 * Converts between integers and text without throwing, except for StrToInt, which turns an empty
 * result into EConvertError. TryStrToInt skips blanks, settles the sign and the "$", and passes
 * the remaining digits to ReadHex or ReadDecimal. Both check the range after each digit, so long
 * input is refused before the 64-bit total can overflow.
 */
#include "platform/base/numbers.h"

#include "platform/base/exception.h"

#include <limits>

namespace plat {
namespace {

std::optional<int32_t> ReadHex(std::string_view digits) {
    // A "$" with no digits after it is not a number.
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        auto digit = HexDigitValue(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(*digit);
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    // The bits are kept as they are, so values from 80000000 hexadecimal upwards come out
    // negative.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Takes a leading sign off `text`; true when it was a minus.
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-'))
        return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

// The 32 bits of a hexadecimal value negated, as the two's complement wraps them.
std::optional<int32_t> Negated(std::optional<int32_t> value) {
    if (!value)
        return value;
    // Unsigned subtraction wraps where negating the lowest int32_t would overflow: "-$FFFFFFFF"
    // gives 1, and "-$80000000" stays the lowest value.
    return static_cast<int32_t>(0u - static_cast<uint32_t>(*value));
}

std::optional<int32_t> ReadDecimal(std::string_view text, bool negative) {
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the maximum is let through here because the sign is not applied yet:
        // "-2147483648" is valid, while the same digits without the minus fail the check below.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

std::optional<int32_t> TryStrToInt(std::string_view text, SignedForms signs) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    text.remove_prefix(start);
    // Unsigned hexadecimal is read before the sign is looked at, so it works under either
    // SignedForms value.
    if (!text.empty() && text[0] == '$')
        return ReadHex(text.substr(1));
    // A second sign is left in the text, where the digit check refuses it, as in "--5".
    const bool negative = TakeSign(text);
    if (text.empty() || text[0] != '$')
        return ReadDecimal(text, negative);
    if (signs == SignedForms::DecimalOnly)
        return std::nullopt;
    auto value = ReadHex(text.substr(1));
    return negative ? Negated(value) : value;
}

std::string InvalidIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

int32_t StrToInt(std::string_view text, SignedForms signs) {
    auto value = TryStrToInt(text, signs);
    if (!value)
        throw EConvertError(InvalidIntegerMessage(text));
    return *value;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::optional<int> HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

} // namespace plat
