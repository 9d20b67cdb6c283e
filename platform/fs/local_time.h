#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates and times as the user's locale writes them, the way the platform's formatting
// functions give them. The platform's long time of day is hours, minutes and seconds (and
// AM/PM where the locale uses it) without a time zone, while Qt's long format carries one.
namespace plat::fs {

// The locale's long time format with its time zone fields, and the blanks that set them
// apart, taken out.
QString LongTimeFormat(const QLocale& locale);

// `time` in the locale's long time format.
QString LongTimeText(const QTime& time, const QLocale& locale);

// `at` as the locale's short date, a blank, and its long time.
QString ShortDateLongTimeText(const QDateTime& at, const QLocale& locale);

} // namespace plat::fs
