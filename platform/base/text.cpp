/*
 * Trims, changes case and compares by looking at single bytes, without the C locale, so results do
 * not depend on the user's settings. Bytes above 127 pass through unchanged, which leaves UTF-8
 * sequences whole.
 */
#include "platform/base/text.h"

#include <algorithm>

namespace plat {
namespace {

bool IsTrimmed(char c) {
    // Without the cast, a signed char above 127 would be negative and be trimmed as if it were a
    // blank.
    return static_cast<unsigned char>(c) <= 32;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string TrimLeft(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsTrimmed(text[start]))
        ++start;
    return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    // A text of nothing but blanks stops at end 0 and gives an empty string.
    while (end > 0 && IsTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal gets no end for b and would read past a shorter
    // one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace plat
