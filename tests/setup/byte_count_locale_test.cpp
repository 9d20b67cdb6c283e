// Byte counts with the user's own thousands separator. This program runs under a German
// locale (LC_ALL=de_DE.UTF-8, set where ctest registers it), which groups digits with ".".
#include "platform/fs/real_numbers.h"
#include "setup/byte_count.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(ByteCountInTheUserLocale, GroupsDigitsWithTheLocaleSeparator) {
    ASSERT_EQ(QLocale::system().name().toStdString(), "de_DE")
        << "run under LC_ALL=de_DE.UTF-8, as ctest does";
    EXPECT_EQ(plat::fs::ThousandsSeparator(), ".");
    EXPECT_EQ(setup::FormatByteCount(1048575), "1.024 K");
    EXPECT_EQ(setup::FormatByteCount(-5000), "-5.000 Bytes");
}

} // namespace
