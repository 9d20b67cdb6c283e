/*
 * Reads the number at the start of a text and formats whole numbers for display. Reading first
 * measures how much of the text is a number, then hands just that part to strtod_l in the C
 * locale. Formatting rounds, groups the digits of the absolute value, then adds the sign and the
 * padding, so neither gets into the grouping.
 */
#include "platform/fs/real_numbers.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace plat::fs {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

size_t SkipSign(std::string_view text, size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// The length of the longest leading part of `text` that is a number, or 0.
size_t NumberLength(std::string_view text) {
    size_t at = SkipSign(text, 0);
    size_t digitsStart = at;
    at = SkipDigits(text, at);
    size_t wholeDigits = at - digitsStart;
    size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        size_t fractionEnd = SkipDigits(text, at + 1);
        fractionDigits = fractionEnd - at - 1;
        // Digits on one side of the point are enough: "5." and ".5" both count whole. A lone "."
        // has none, and the check below returns 0.
        if (wholeDigits + fractionDigits > 0)
            at = fractionEnd;
    }
    if (wholeDigits + fractionDigits == 0)
        return 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        size_t exponentStart = SkipSign(text, at + 1);
        size_t exponentEnd = SkipDigits(text, exponentStart);
        // An exponent counts only with a digit in it: "2e+3" has length 4, but "2e+" has length 1
        // and reads as 2.
        if (exponentEnd > exponentStart)
            at = exponentEnd;
    }
    return at;
}

std::string GroupDigits(const std::string& digits, std::string_view separator) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 gets one at i
        // = 1 (6 left) and at i = 4 (3 left). The test for i > 0 keeps 123456 from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

// The C locale, made once: the list file writes "." as its decimal point whatever the
// user's locale says, so the text is read in this one and never in the process's.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

std::string SpecialValue(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

} // namespace

double ReadLeadingReal(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    text.remove_prefix(start);
    size_t length = NumberLength(text);
    if (length == 0)
        return 0;
    // The copy ends the text right after the number, so strtod_l cannot read on into forms it
    // knows but NumberLength does not accept, such as hexadecimal or "inf".
    std::string number(text.substr(0, length));
    double value = strtod_l(number.c_str(), nullptr, CLocale());
    // A text such as "-1e999" overflows to minus infinity; copysign keeps its sign on the largest
    // double.
    if (std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

std::string FormatWholeNumber(double value, std::string_view separator, int width) {
    std::string text;
    if (!std::isfinite(value)) {
        text = SpecialValue(value);
    } else {
        double rounded = std::round(value);
        // The largest double has 309 digits before the point, so every finite value fits.
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.0f", std::fabs(rounded));
        // The sign comes from the rounded value: -0.4 rounds to negative zero, which is not below
        // 0, and shows as "0".
        text = (rounded < 0 ? "-" : "") + GroupDigits(digits, separator);
    }
    if (text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string ThousandsSeparator() {
    return QLocale::system().groupSeparator().toLocal8Bit().toStdString();
}

} // namespace plat::fs
