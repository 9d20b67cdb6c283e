#include "tests/setup/chooser/setup_process.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>

namespace setup_test {

QProcessEnvironment HeadlessEnvironment(const std::filesystem::path& cDrive,
                                        const std::filesystem::path& pDrive,
                                        const std::filesystem::path& dataHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(
        QStringLiteral("OLVANE_DRIVES"),
        QString::fromStdString("C=" + cDrive.string() + ";P=" + pDrive.string() + ";Z=/"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome.string()));
    return environment;
}

ProcessResult RunProcess(const std::filesystem::path& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), arguments);
    ProcessResult result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else
        process.kill();
    process.waitForFinished(10000);
    result.out = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

bool RunKilledAt(const std::filesystem::path& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, const KillPoint& point) {
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList traced = {
        QStringLiteral("-o"),
        QStringLiteral("/dev/null"),
        QStringLiteral("-e"),
        QString::fromStdString(std::string("trace=") + point.call),
        QStringLiteral("-e"),
        QString::fromStdString(std::string("inject=") + point.call +
                               ":signal=SIGKILL:when=" + std::to_string(point.count)),
        QString::fromStdString(program.string())};
    traced += arguments;
    process.start(QStringLiteral("strace"), traced);
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished(10000);
    const std::string errors = process.readAllStandardError().toStdString();
    // strace ends as its tracee did: killed.
    const bool killed =
        process.exitStatus() == QProcess::CrashExit || process.exitCode() == 128 + SIGKILL;
    EXPECT_TRUE(killed) << "exit " << process.exitCode() << ": " << errors;
    if (errors.find("ptrace") != std::string::npos)
        ADD_FAILURE() << errors;
    return killed;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace setup_test
