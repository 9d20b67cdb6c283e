#pragma once

#include <string>
#include <string_view>

// Text helpers over 8-bit strings. Case changes and comparisons touch only the ASCII
// letters; trimming removes characters with codes of 32 or less from either end.
namespace plat {

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool IsAsciiLetter(char c);

} // namespace plat
