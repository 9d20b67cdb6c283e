/*
 * Runs the external lnkinfo program on a shortcut file and picks two values out of its text report
 * by the name that starts their lines. A missing program gives no result at all, while a run that
 * ends with an error still gives one, holding its exit code and whatever values it printed.
 */
#include "tests/platform/shell/lnkinfo_reader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace testing_support {
namespace {

// The value of a "Name<tabs>: value" line of lnkinfo's report, if the report has one.
std::string ValueOf(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        QString trimmed = line.trimmed();
        if (!trimmed.startsWith(name))
            continue;
        qsizetype colon = trimmed.indexOf(QLatin1String(": "));
        if (colon >= 0)
            return trimmed.mid(colon + 2).toStdString();
        // Trimming took away the space after the colon of an empty value. Stopping here keeps a
        // later line that starts alike from supplying it.
        if (trimmed.endsWith(QLatin1Char(':')))
            return {};
    }
    return {};
}

} // namespace

std::optional<LnkInfo> ReadWithLnkinfo(const std::filesystem::path& file) {
    QString program = QStandardPaths::findExecutable(QStringLiteral("lnkinfo"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, {QString::fromStdString(file.string())});
    process.waitForFinished(30000);
    LnkInfo info;
    info.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    info.localPath = ValueOf(lines, QStringLiteral("Local path"));
    info.workingDirectory = ValueOf(lines, QStringLiteral("Working directory"));
    return info;
}

} // namespace testing_support
