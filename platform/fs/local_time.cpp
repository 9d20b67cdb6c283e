#include "platform/fs/local_time.h"

namespace plat::fs {

// Letters between single quotes are text; every "t" outside them belongs to a time zone
// field ("t" and its longer forms).
QString LongTimeFormat(const QLocale& locale) {
    QString kept;
    bool quoted = false;
    bool dropBlanksAfter = false;
    for (QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (!kept.isEmpty() && kept.back().isSpace())
                kept.chop(1);
            // A zone in front is set apart by the blanks after it.
            dropBlanksAfter = kept.isEmpty();
            continue;
        }
        if (dropBlanksAfter && c.isSpace())
            continue;
        dropBlanksAfter = false;
        kept += c;
    }
    return kept;
}

QString LongTimeText(const QTime& time, const QLocale& locale) {
    return locale.toString(time, LongTimeFormat(locale));
}

QString ShortDateLongTimeText(const QDateTime& at, const QLocale& locale) {
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           LongTimeText(at.time(), locale);
}

} // namespace plat::fs
