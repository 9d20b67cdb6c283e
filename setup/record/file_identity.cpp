/*
 * Turns a file's stat data into a text field of decimal numbers and checks such a field against
 * later stat data. IdentityOf writes the field; IsIdentity and SameIdentity both read it through
 * Parse, so they agree on which fields are well made.
 */
#include "setup/record/file_identity.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace setup::record {
namespace {

constexpr std::string_view kIdentity = "identity:";
constexpr std::string_view kPlaced = "placed:";

// The cast comes before the multiplication so that the product is 64 bits wide whatever the width
// of time_t. 5 s and 7 ns give 5000000007.
int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The decimal numbers of `field` after its kind, or nothing when one is not a number.
std::optional<std::vector<int64_t>> Numbers(std::string_view field) {
    std::vector<int64_t> numbers;
    while (!field.empty()) {
        const size_t colon = field.find(':');
        const std::string_view digits = field.substr(0, colon);
        int64_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops without an error at the first character that is no digit, so only the
        // test of `end` refuses "12x". The test for empty digits refuses "1::2".
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
            return std::nullopt;
        numbers.push_back(value);
        if (colon == std::string_view::npos)
            break;
        field.remove_prefix(colon + 1);
        // Without this test a trailing colon, as in "1:2:", would end the loop unnoticed and pass.
        if (field.empty())
            return std::nullopt;
    }
    return numbers;
}

struct Parsed {
    bool sourceGone = false;
    std::vector<int64_t> numbers; // device, inode, modification time, change time when known
};

std::optional<Parsed> Parse(std::string_view field) {
    Parsed parsed;
    size_t expected = 0;
    if (field.starts_with(kIdentity)) {
        parsed.sourceGone = true;
        field.remove_prefix(kIdentity.size());
        expected = 4;
    } else if (field.starts_with(kPlaced)) {
        field.remove_prefix(kPlaced.size());
        expected = 3;
    } else {
        return std::nullopt;
    }
    auto numbers = Numbers(field);
    // The prefix fixes the count, so callers may index the numbers without checking the size.
    if (!numbers || numbers->size() != expected)
        return std::nullopt;
    parsed.numbers = std::move(*numbers);
    return parsed;
}

} // namespace

std::string IdentityOf(const struct stat& info, bool sourceGone) {
    std::string field(sourceGone ? kIdentity : kPlaced);
    field.append(std::to_string(static_cast<int64_t>(info.st_dev)))
        .append(":")
        .append(std::to_string(static_cast<int64_t>(info.st_ino)))
        .append(":")
        .append(std::to_string(Nanoseconds(info.st_mtim)));
    if (sourceGone)
        field.append(":").append(std::to_string(Nanoseconds(info.st_ctim)));
    return field;
}

bool IsIdentity(std::string_view field) {
    return Parse(field).has_value();
}

bool SameIdentity(std::string_view field, const struct stat& info) {
    const auto parsed = Parse(field);
    if (!parsed || !S_ISREG(info.st_mode))
        return false;
    const auto& n = parsed->numbers;
    const bool same = n[0] == static_cast<int64_t>(info.st_dev) &&
                      n[1] == static_cast<int64_t>(info.st_ino) &&
                      n[2] == Nanoseconds(info.st_mtim);
    // n[3] exists only in the form with sourceGone set, so that flag must be tested first.
    return same && (!parsed->sourceGone || n[3] == Nanoseconds(info.st_ctim));
}

} // namespace setup::record
