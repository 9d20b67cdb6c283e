/*
 * Pins down how text is read as a 32-bit integer, by TryStrToInt with an empty result on failure
 * and by StrToInt with an exception, and which messages the error types carry.
 */
#include "platform/base/exception.h"
#include "platform/base/numbers.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// An empty value means that the text must be refused.
struct IntCase {
    const char* text;
    std::optional<int32_t> value;
};

TEST(Numbers, StrictIntegerReading) {
    // Leading blanks are skipped but a tab is not. Decimal texts must fit the signed range, while
    // hexadecimal may fill 32 bits and is read as a bit pattern: $FFFFFFFF gives -1, and
    // $100000000 needs a 33rd bit.
    const IntCase cases[] = {
        {"12", 12},
        {" 12", 12},
        {"12 ", {}},
        {"$FF", 255},
        {"$ff", 255},
        {"$", {}},
        {"", {}},
        {"+5", 5},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", INT32_MIN},
        {"-2147483649", {}},
        {"$FFFFFFFF", -1},
        {"$100000000", {}},
        {"1 2", {}},
        {"\t12", {}},
        {"+", {}},
        {"0x10", {}},
        {"12a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(plat::TryStrToInt(c.text), c.value);
    }
}

// The list file's count line takes a sign before either form; the ping fields only before
// decimal digits.
TEST(Numbers, ASignBeforeTheHexadecimalForm) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // The sign applies after the digits are read as 32 bits: $FFFFFFFF is -1, so with a minus it
    // becomes 1. $80000000 is already INT32_MIN, whose negation does not fit, and it stays as it
    // is.
    const Case cases[] = {
        {"-$1", -1}, {"+$10", 16}, {" -$ff", -255}, {"-$FFFFFFFF", 1}, {"-$80000000", INT32_MIN},
        {"-$", {}},  {"$-1", {}},  {"-$1 ", {}},    {"--$1", {}},      {"-12", -12},
        {"$10", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(plat::TryStrToInt(c.text, plat::SignedForms::DecimalAndHex), c.value);
    }
    // Without the extra argument the same texts are refused.
    EXPECT_EQ(plat::TryStrToInt("-$1"), std::nullopt);
    EXPECT_EQ(plat::TryStrToInt("+$10"), std::nullopt);
    EXPECT_EQ(plat::StrToInt("-$1", plat::SignedForms::DecimalAndHex), -1);
    EXPECT_THROW(plat::StrToInt("-$1"), plat::EConvertError);
}

TEST(Numbers, StrToIntRaisesConversionErrorNamingTheText) {
    try {
        plat::StrToInt("12 ");
        FAIL() << "no exception";
    } catch (const plat::EConvertError& error) {
        EXPECT_STREQ(error.what(), "'12 ' is not a valid integer value");
    }
    EXPECT_EQ(plat::StrToInt("$10"), 16);
}

TEST(Numbers, InOutErrorTexts) {
    EXPECT_EQ(plat::EInOutError(2).Message(), "File not found");
    EXPECT_EQ(plat::EInOutError(5).Message(), "File access denied");
    EXPECT_EQ(plat::EInOutError(112).Message(), "Disk full");
    // A code without a text of its own falls back to a general message with the number.
    EXPECT_EQ(plat::EInOutError(1234).Message(), "I/O error 1234");
}

} // namespace
