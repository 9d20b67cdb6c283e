// Reading the real numbers of the list file and showing whole numbers grouped by threes.
#include "platform/fs/real_numbers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(RealNumbers, LeadingPartOfTheText) {
    // Reading stops at the first character that cannot continue the number, and gives 0 if none
    // was read. An exponent without digits is left out, so "1.5E" is 1.5; "3,000" ends at the
    // comma. Leading spaces are skipped, but a tab is not.
    const std::pair<const char*, double> cases[] = {
        {"1250000", 1250000},
        {"1.25E6", 1250000},
        {"1.25e+6", 1250000},
        {"  42", 42},
        {"-3.5", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"12 MB", 12},
        {"1.5E", 1.5},
        {"2e-1x", 0.2},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"\t5", 0},
        {"3,000", 3},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(plat::fs::ReadLeadingReal(text), value) << '"' << text << '"';
    // Numbers too large for a double become the largest finite one with their sign, not infinity.
    EXPECT_EQ(plat::fs::ReadLeadingReal("1E999"), std::numeric_limits<double>::max());
    EXPECT_EQ(plat::fs::ReadLeadingReal("-1E999"), -std::numeric_limits<double>::max());
}

TEST(RealNumbers, WholeNumbersGroupedAndAligned) {
    // Halves round away from zero, and -0.4 loses its sign. Rounding precedes grouping: 1023.999
    // becomes 1024, then "1,024". The width 7 only pads, so longer results stay whole.
    const std::pair<double, const char*> cases[] = {
        {0, "      0"},
        {0.5, "      1"},
        {-0.4, "      0"},
        {1.5, "      2"},
        {-1.5, "     -2"},
        {999, "    999"},
        {1023.999, "  1,024"},
        {-5000, " -5,000"},
        {1234567, "1,234,567"},
        {1e15, "1,000,000,000,000,000"},
        {std::numeric_limits<double>::infinity(), "    INF"},
        {std::numeric_limits<double>::quiet_NaN(), "    NAN"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(plat::fs::FormatWholeNumber(value, ",", 7), text) << value;
    EXPECT_EQ(plat::fs::FormatWholeNumber(1234567, ".", 0), "1.234.567");
}

} // namespace
