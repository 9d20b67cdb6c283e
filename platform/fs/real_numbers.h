#pragma once

#include <string>
#include <string_view>

// Reading a real number the way the list file writes it, and showing whole numbers with
// the user's thousands separator.
namespace plat::fs {

// The number that the leading part of `text` spells: blanks, an optional sign, digits
// with an optional fraction after ".", an optional exponent ("E" or "e", an optional sign,
// digits), read alike in every locale. What follows is ignored; a text with no such leading part
// gives 0. A value beyond the range of a double gives the largest double of its sign.
double ReadLeadingReal(std::string_view text);

// `value` rounded to a whole number (halves away from zero), digits grouped by threes with
// `separator`, a leading "-" when negative, right-aligned in at least `width` characters.
// Infinities and NaN show as "INF", "-INF" and "NAN".
std::string FormatWholeNumber(double value, std::string_view separator, int width);

// The user's thousands separator, from the system locale.
std::string ThousandsSeparator();

} // namespace plat::fs
