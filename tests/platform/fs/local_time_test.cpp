// Local times as the user's locale writes them: the long time of day without a zone.
#include "platform/fs/local_time.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* locale;
    QString time;     // 14:38:56
    QString dateTime; // 17 December 2026, 02:38:54
};

// One locale with AM/PM and one with a 24-hour clock; Qt's long formats of both carry a
// time zone.
const LocaleCase locales[] = {
    {"en_US", "2:38:56 PM", "12/17/26 2:38:54 AM"},
    {"de_DE", "14:38:56", "17.12.26 02:38:54"},
};

TEST(LocalTime, LongTimeIsTheLocalesWithoutAZone) {
    for (const LocaleCase& c : locales) {
        SCOPED_TRACE(c.locale);
        QLocale locale(QString::fromLatin1(c.locale));
        ASSERT_TRUE(locale.timeFormat(QLocale::LongFormat).contains(u't'))
            << "Qt's own long format names the zone";
        EXPECT_EQ(plat::fs::LongTimeText(QTime(14, 38, 56), locale), c.time);
        EXPECT_EQ(plat::fs::ShortDateLongTimeText(QDateTime(QDate(2026, 12, 17), QTime(2, 38, 54)),
                                                  locale),
                  c.dateTime);
    }
}

} // namespace
