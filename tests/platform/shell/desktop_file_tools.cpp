/*
 * Runs desktop-file-validate and gio as child processes and collects what they, or a program they
 * start, report. Tools are looked up by name at each call; a missing validator gives nullopt,
 * while LaunchWithGio does not check, so callers ask GioInstalled first. AwaitLines then polls for
 * the launched program's report.
 */
#include "tests/platform/shell/desktop_file_tools.h"

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace testing_support {
namespace {

QString Program(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

int ExitCodeOf(const QProcess& process) {
    // A crashed tool has no meaningful exit code; -1 keeps it from passing for success.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

std::optional<Validation> ValidateDesktopFile(const std::filesystem::path& file) {
    const QString program = Program("desktop-file-validate");
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    // Puts the error stream into readAll() as well, so complaints written there are not lost.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QString::fromStdString(file.string())});
    process.waitForFinished(30000);
    return Validation{ExitCodeOf(process), process.readAll().toStdString()};
}

bool GioInstalled() {
    return !Program("gio").isEmpty();
}

int LaunchWithGio(const std::filesystem::path& file) {
    QProcess process;
    process.start(Program("gio"),
                  {QStringLiteral("launch"), QString::fromStdString(file.string())});
    process.waitForFinished(30000);
    return ExitCodeOf(process);
}

std::string AwaitLines(const std::filesystem::path& file) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        std::ifstream in(file, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        // A file that does not exist yet reads as empty, so it is waited for just like an
        // unfinished one.
        if (content.ends_with("\n"))
            return content;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

} // namespace testing_support
