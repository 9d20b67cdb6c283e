/*
 * Runs programs as child processes for the tests and gathers how they ended. HeadlessEnvironment
 * builds the environment, which the caller may alter before handing it to RunProcess for a full
 * run, or to RunKilledAt for a run cut off at a chosen call. LinesOf then splits captured text for
 * comparison line by line. The functions share no state, so each run depends on its arguments and
 * on the environment the tests inherit.
 */
#include "tests/setup/chooser/setup_process.h"

#include "tests/support/call_killer.h"

#include <QProcess>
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
    // A crash, a timeout or a failed start leaves exitCode at -1, so no such run can pass for a
    // real status.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else
        process.kill();
    // After a kill this waits for the child to be gone, so that the reads below get what it wrote
    // up to its end.
    process.waitForFinished(10000);
    result.out = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

bool RunKilledAt(const std::filesystem::path& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, const KillPoint& point) {
    std::vector<std::string> argumentTexts;
    for (const QString& argument : arguments)
        argumentTexts.push_back(argument.toStdString());
    std::vector<std::string> environmentTexts;
    // Each entry has the form NAME=value.
    for (const QString& variable : environment.toStringList())
        environmentTexts.push_back(variable.toStdString());
    const testing_support::CallKillOutcome outcome = testing_support::RunKilledAtCall(
        program.string(), argumentTexts, environmentTexts, point.call, point.count);
    EXPECT_TRUE(outcome.killed) << outcome.problem;
    return outcome.killed;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty text
    // gives none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace setup_test
