/*
 * Checks that trimming and case handling work on byte codes and leave those above the ASCII range
 * alone.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, TrimRemovesControlCharactersAndBlanksOnly) {
    // Codes 1 and 31 go from the end, but the blank between a and b stays.
    EXPECT_EQ(plat::Trim(" \t\r\n a b \x01\x1f"), "a b");
    EXPECT_EQ(plat::Trim(""), "");
    EXPECT_EQ(plat::Trim("   "), "");
    EXPECT_EQ(plat::Trim("\xa0x\xa0"), "\xa0x\xa0"); // codes above 32 stay
    EXPECT_EQ(plat::TrimLeft("  x  "), "x  ");
    EXPECT_EQ(plat::TrimRight("  x  "), "  x");
}

TEST(Text, CaseChangesTouchAsciiLettersOnly) {
    EXPECT_EQ(plat::UpperCase("abc\xe9z1"), "ABC\xe9Z1");
    EXPECT_EQ(plat::LowerCase("ABC\xc9Z1"), "abc\xc9z1");
    EXPECT_TRUE(plat::SameText("LocalHost", "localhost"));
    // In Latin-1 these are one letter in two cases, yet they compare as different.
    EXPECT_FALSE(plat::SameText("\xe9", "\xc9"));
    EXPECT_FALSE(plat::SameText("ab", "abc"));
}

} // namespace
