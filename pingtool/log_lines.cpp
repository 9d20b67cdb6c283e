/*
 * Builds the log file's texts as strings and writes nothing itself. The result lines take their
 * time as ready text, which LocalTimeText can supply in the system's locale, and start with + for
 * a reply and - for a failure.
 */
#include "pingtool/log_lines.h"

#include "pingtool/product_texts.h"
#include "platform/base/text.h"
#include "platform/forms/qtext.h"
#include "platform/fs/local_time.h"

namespace pingtool {
namespace {

const std::string asterisks(44, '*');

} // namespace

std::vector<std::string> LogHeaderLines(const std::string& startedAt) {
    return {asterisks, std::string("  ") + kLogProductName + ", " + kCopyrightNotice,
            "  Started: " + startedAt, asterisks};
}

std::string UnknownHostLogLine(const std::string& host, const std::string& time) {
    return "-IP Address " + host + " Unknown Host   :  " + time;
}

std::string RespondedLogLine(const std::string& address, uint32_t roundTripMs,
                             const std::string& time) {
    return "+IP Address " + address + " Responded : " + std::to_string(roundTripMs) +
           " msecs  :  " + time;
}

std::string FailedLogLine(const std::string& address, const std::string& errorText,
                          const std::string& time) {
    return "-IP Address " + address + " " + errorText + "  :  " + time;
}

std::string ShortFileName(std::string_view name) {
    if (name.size() <= 30)
        return plat::Trim(plat::LowerCase(name));
    // A name this long keeps 30 characters, so one of 31 loses its twelfth and comes out 33 long
    // before trimming; the length test above keeps the two cuts from overlapping.
    std::string shortened =
        std::string(name.substr(0, 11)) + "..." + std::string(name.substr(name.size() - 19));
    return plat::LowerCase(plat::Trim(shortened));
}

std::string LocalDateTimeText() {
    return plat::FromQ(
        plat::fs::ShortDateLongTimeText(QDateTime::currentDateTime(), QLocale::system()));
}

std::string LocalTimeText() {
    return plat::FromQ(plat::fs::LongTimeText(QTime::currentTime(), QLocale::system()));
}

} // namespace pingtool
