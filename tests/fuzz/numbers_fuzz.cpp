// The list file's number reads against a reference model written here: the strict integer
// read (the file count, decimal or "$" and hexadecimal) and the leading real of the space
// line. The first byte of an input picks the locale the read runs under, the C locale or a
// German one whose decimal separator is ",", and the integer read's sign rule; the rest is
// the line. A list file reads the same in every locale.
#include "platform/base/numbers.h"
#include "platform/fs/real_numbers.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <optional>
#include <sanitizer/lsan_interface.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The German locale, built with localedef into a folder of the harness's own, as the
// locale sources allow; without them the reads run in the C locale alone.
class GermanLocale {
public:
    GermanLocale() {
        std::string folder =
            (std::filesystem::temp_directory_path() / "olvane-numbers-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        folder_ = folder;
        const std::string target = folder_ + "/de_DE.UTF-8";
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "localedef", nullptr, nullptr, const_cast<char**>(argv),
                         environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "numbers_fuzz: no German locale (localedef failed), the "
                                 "reads run in the C locale only\n");
            return;
        }
        setenv("LOCPATH", folder_.c_str(), 1);
        {
            // The C library keeps the locale path it reads from LOCPATH for good.
            __lsan::ScopedDisabler keptByTheLibrary;
            locale_ = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t{});
        }
        if (!locale_ || strtod_l("1.5", nullptr, locale_) != 1)
            std::abort(); // not the locale whose reads the harness is after
    }
    ~GermanLocale() {
        if (locale_)
            freelocale(locale_);
        std::filesystem::remove_all(folder_);
    }
    locale_t Get() const { return locale_; }

private:
    std::string folder_;
    locale_t locale_{};
};

locale_t German() {
    static const GermanLocale german;
    return german.Get();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> HexDigit(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Digits with the leading zeros gone, or nothing when a character is not a digit of the base.
std::optional<std::string> Significant(std::string_view digits, bool hex) {
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (hex ? !HexDigit(c) : !IsDigit(c))
            return std::nullopt;
    const size_t first = digits.find_first_not_of('0');
    return std::string(first == std::string_view::npos ? "" : digits.substr(first));
}

// The strict integer: blanks, then decimal digits with a sign, or "$" and at most 32 bits of
// hexadecimal digits, which a sign before the "$" (where allowed) negates modulo 2^32.
std::optional<int32_t> ModelInteger(std::string_view text, bool signedHex) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    bool signedText = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        signedText = true;
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$') {
        if (signedText && !signedHex)
            return std::nullopt;
        const auto digits = Significant(text.substr(1), true);
        if (!digits || digits->size() > 8)
            return std::nullopt;
        uint32_t value = 0;
        for (char c : *digits)
            value = value * 16 + static_cast<uint32_t>(*HexDigit(c));
        return static_cast<int32_t>(negative ? 0u - value : value);
    }
    const auto digits = Significant(text, false);
    if (!digits || digits->size() > 10)
        return std::nullopt;
    const int64_t magnitude = digits->empty() ? 0 : std::stoll(*digits);
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// The leading number of a text: its sign, its digits and fraction, and its exponent.
struct LeadingNumber {
    bool negative = false;
    std::string body;   // digits, "." and exponent, as from_chars reads them
    long magnitude = 0; // the power of ten of the first significant digit, roughly
};

std::optional<LeadingNumber> ScanNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    LeadingNumber number;
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        number.negative = text[at++] == '-';
    const size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    const size_t whole = at - start;
    size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        size_t end = at + 1;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        fraction = end - at - 1;
        if (whole + fraction > 0)
            at = end;
    }
    if (whole + fraction == 0)
        return std::nullopt;
    const std::string_view mantissa = text.substr(start, at - start);
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t end = at + 1;
        const bool negativeExponent = end < text.size() && text[end] == '-';
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        const size_t digitsStart = end;
        while (end < text.size() && IsDigit(text[end])) {
            exponent = std::min(exponent * 10 + (text[end] - '0'), 100000L);
            ++end;
        }
        if (end > digitsStart)
            at = end;
        else
            exponent = 0;
        if (negativeExponent)
            exponent = -exponent;
    }
    number.body = std::string(text.substr(start, at - start));
    const size_t firstSignificant = mantissa.find_first_of("123456789");
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    if (firstSignificant != std::string_view::npos)
        number.magnitude = exponent + static_cast<long>(point) -
                           static_cast<long>(firstSignificant) - (firstSignificant < point ? 1 : 0);
    return number;
}

// The real the model reads, or the check `got` must pass where from_chars finds the value
// out of range: the largest double of its sign beyond the top, a zero or a subnormal of
// its sign below the bottom.
bool ModelReal(std::string_view text, double got) {
    const auto number = ScanNumber(text);
    if (!number)
        return got == 0 && !std::signbit(got);
    double value = 0;
    const char* end = number->body.data() + number->body.size();
    const auto [stop, error] = std::from_chars(number->body.data(), end, value);
    if (stop != end)
        std::abort();
    if (std::signbit(got) != number->negative)
        return false;
    if (error == std::errc::result_out_of_range)
        return number->magnitude > 0 ? std::fabs(got) == DBL_MAX : std::fabs(got) < DBL_MIN;
    return got == (number->negative ? -value : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool german = data[0] & 1;
    const auto signs =
        (data[0] & 2) ? plat::SignedForms::DecimalAndHex : plat::SignedForms::DecimalOnly;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const locale_t locale = german ? German() : locale_t{};
    const locale_t previous = uselocale(locale ? locale : LC_GLOBAL_LOCALE);
    const auto integer = plat::TryStrToInt(text, signs);
    const double real = plat::fs::ReadLeadingReal(text);
    uselocale(previous);
    if (integer != ModelInteger(text, signs == plat::SignedForms::DecimalAndHex) ||
        !ModelReal(text, real))
        std::abort();
    return 0;
}
