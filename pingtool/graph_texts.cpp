/*
 * Turns statistics into the words and numbers the user reads: column titles, the cells of one
 * address, and the line that heads the chart. Numbers follow the system's locale, and a value that
 * does not exist becomes a dash, so that it cannot be mistaken for a measured zero. Titles and
 * cells are two separate lists matched by position alone.
 */
#include "pingtool/graph_texts.h"

#include "platform/forms/qtext.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace pingtool {
namespace {

constexpr int kHostsNamed = 5;

// StatisticsCells fills its list in this same order; a column added, removed or moved here needs
// the same change there.
const char* const kColumnTitles[] = {"Address", "Host",    "Sent",     "Received", "Lost",
                                     "Loss %",  "Min",     "Avg",      "Max",      "Mdev",
                                     "Last",    "Loss 1m", "Loss 10m", "Loss 1h"};

QString Number(uint64_t value) {
    return QLocale::system().toString(static_cast<qulonglong>(value));
}

// A time in microseconds as milliseconds with three decimals, as ping prints round trips.
QString Milliseconds(const std::optional<double>& microseconds) {
    // 1234.5 microseconds become 1.235 or 1.234, with the locale's decimal sign.
    return microseconds ? QLocale::system().toString(*microseconds / 1000.0, 'f', 3)
                        : QStringLiteral("-");
}

// The dash stands for a summary that has no loss percentage to give.
QString Percent(const RttSummary& summary) {
    std::optional<double> percent = summary.LossPercent();
    return percent ? QLocale::system().toString(*percent, 'f', 1) + QStringLiteral(" %")
                   : QStringLiteral("-");
}

// Three cases: no result yet gives a dash, a lost echo the word, a reply its round trip.
QString Last(const std::optional<LastResult>& last) {
    if (!last)
        return QStringLiteral("-");
    return last->lost ? QStringLiteral("lost") : Milliseconds(last->roundTripUs);
}

// Names each host once, in the order of first appearance, since several addresses can share a
// host. Seven different hosts give the first five and "2 more", which keeps the title to a
// readable length.
QString Hosts(const std::vector<AddressStatistics>& lines) {
    QStringList hosts;
    for (const AddressStatistics& line : lines) {
        const QString host = plat::ToQ(line.host);
        if (!hosts.contains(host))
            hosts << host;
    }
    if (hosts.size() > kHostsNamed) {
        const auto more = hosts.size() - kHostsNamed;
        hosts.resize(kHostsNamed);
        hosts << QStringLiteral("%1 more").arg(more);
    }
    return hosts.join(QStringLiteral(", "));
}

} // namespace

QStringList StatisticsTitles() {
    QStringList titles;
    for (const char* title : kColumnTitles)
        titles << QString::fromLatin1(title);
    return titles;
}

QStringList StatisticsCells(const AddressStatistics& line) {
    const RttSummary& total = line.total;
    // The smallest and largest round trip are plain numbers that mean nothing before the first
    // reply, so they are wrapped by hand to show a dash. The average and the mean deviation are
    // passed on as they come.
    const bool replied = total.Received() > 0;
    // The last three cells rely on the windows standing in the order of their titles: 1 minute, 10
    // minutes, 1 hour.
    return {
        plat::ToQ(line.address),
        plat::ToQ(line.host),
        Number(total.sent),
        Number(total.Received()),
        Number(total.lost),
        Percent(total),
        Milliseconds(replied ? std::optional<double>(total.min) : std::nullopt),
        Milliseconds(total.Average()),
        Milliseconds(replied ? std::optional<double>(total.max) : std::nullopt),
        Milliseconds(total.MeanDeviation()),
        Last(line.last),
        Percent(line.windows[0]),
        Percent(line.windows[1]),
        Percent(line.windows[2]),
    };
}

// "127.0.0.1, example.org: 2026-12-17 18:56:09 to 19:01:09", with the date at the end too
// when the span ends on another day.
QString ChartTitle(const std::vector<AddressStatistics>& lines, int64_t fromMs, int64_t toMs) {
    // Without a time zone given, Qt makes this a local time, so the comparison of dates below is
    // by local days.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs);
    const QString day = QStringLiteral("yyyy-MM-dd "), time = QStringLiteral("HH:mm:ss");
    const QString end = to.toString(from.date() == to.date() ? time : day + time);
    const QString hosts = lines.empty() ? QStringLiteral("No results") : Hosts(lines);
    // The three texts go in with one call, which replaces the marks in a single pass; chained
    // calls would also replace a "%2" that happened to stand in a host's text.
    return QStringLiteral("%1: %2 to %3").arg(hosts, from.toString(day + time), end);
}

} // namespace pingtool
