/*
 * Runs an X server, a window manager and a property watcher as child processes, then answers
 * questions about windows by running xdotool or xprop anew and parsing what they print. The
 * constructor starts the three in order, since the later two need the display the server serves,
 * and it stops at the first failure with the reason in missing_ or problem_. The temporary folder
 * holds what passes between processes: the display number, the leak suppressions and the watcher's
 * output. Queries give an empty or zero result both when a tool fails and when there is nothing to
 * report, so a caller cannot tell the two apart.
 */
#include "tests/setup/desktop/x_session.h"

#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace desktop_test {
namespace {

QString Find(const char* program) {
    return QStandardPaths::findExecutable(QString::fromLatin1(program));
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Splits at blanks and newlines, drops one trailing comma from a word and skips words that are not
// numbers. With base 16, "0x1c, 0x1d" gives 28 and 29.
std::vector<unsigned long> NumbersIn(const std::string& text, int base) {
    std::vector<unsigned long> numbers;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word.ends_with(","))
            word.pop_back();
        // Lower-case hex digits and the x of a 0x prefix pass; a word such as "window" is skipped
        // here, because std::stoul would throw on it.
        if (word.empty() || word.find_first_not_of("0123456789abcdefx") != std::string::npos)
            continue;
        numbers.push_back(std::stoul(word, nullptr, base));
    }
    return numbers;
}

} // namespace

bool WaitFor(const std::function<bool()>& ready) {
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ready()) {
        // The limit is looked at only between calls, so a `ready` that blocks, for instance in
        // Tool, can carry the wait past it.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

XSession::XSession() {
    // On a real X server Qt loads the D-Bus library, which keeps a buffer to the end; in a
    // build with the leak checker that is not the program's leak.
    testing_support::WriteFile(folder_ / "lsan.supp", "leak:libdbus-1.so\n");
    // Checked before anything is started, so a missing tool leaves no process for the destructor
    // to stop.
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (Find(tool).isEmpty()) {
            missing_ = std::string(tool) + " is not installed (xvfb, openbox, xdotool, x11-utils)";
            return;
        }
    // Each step returns once its process is usable or has failed. The result of the last one is
    // not needed here, as it has put its reason in problem_ itself.
    if (StartServer() && StartWindowManager())
        StartActiveWindowWatch();
}

XSession::~XSession() {
    // The reverse of the start order: the two clients go while their server still runs. A process
    // that was never started counts as not running and is skipped.
    for (QProcess* process : {&activeWindowWatch_, &windowManager_, &server_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(30000))
            process->kill();
        // After a kill this collects the process before its QProcess is destroyed; after a normal
        // end it returns at once.
        process->waitForFinished(30000);
    }
}

// Xvfb writes the number of the display it found free to the descriptor given, once it
// accepts connections. It keeps running as it is when its last client leaves (-noreset),
// since starting afresh turns away whoever connects meanwhile, the window manager included.
bool XSession::StartServer() {
    const auto numberFile = folder_.Path() / "display";
    // The shell is there only to open descriptor 3 on the file. The path arrives as $0, so it
    // needs no escaping inside the script, and exec puts Xvfb in the shell's place, so server_
    // controls the server itself.
    server_.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "
                        "3>\"$0\""),
         QString::fromStdString(numberFile.string())});
    std::string number;
    const bool started = WaitFor([&] {
        if (server_.state() == QProcess::NotRunning)
            return true;
        std::ifstream in(numberFile);
        number.assign(std::istreambuf_iterator<char>(in), {});
        // Only the newline shows that the number is whole: a file read halfway through "12\n"
        // could give 1, another display.
        return number.ends_with("\n");
    });
    // The wait also ends when the server is no longer running, so `started` alone does not mean
    // success.
    if (!started || !number.ends_with("\n")) {
        problem_ = "Xvfb did not start: " + server_.readAllStandardError().toStdString();
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(Trimmed(number));
    return true;
}

bool XSession::StartWindowManager() {
    windowManager_.setProcessEnvironment(Environment());
    windowManager_.start(Find("openbox"), {});
    // Kept outside the lambda so that a failure message can quote xprop's last answer.
    std::optional<std::string> check;
    const bool managing = WaitFor([&] {
        if (windowManager_.state() == QProcess::NotRunning)
            return true;
        // A window manager that follows the EWMH standard sets this property on the root window,
        // so a window id here means openbox has taken over the display.
        check =
            Tool("xprop", {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return check && check->find("window id") != std::string::npos;
    });
    if (!managing || windowManager_.state() == QProcess::NotRunning) {
        problem_ = "openbox did not start on " + display_.toStdString() + ": " +
                   windowManager_.readAllStandardError().toStdString() +
                   "\nxprop last said: " + check.value_or("(it failed)") +
                   "\nXvfb said: " + server_.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// xprop prints the property as it is, then a line for each change, each ending in a newline
// and written at once.
bool XSession::StartActiveWindowWatch() {
    activeWindowWatch_.setProcessEnvironment(Environment());
    // Written to a file rather than a pipe, so ActiveWindowHistory can read it from the start
    // again on each call.
    activeWindowWatch_.setStandardOutputFile(
        QString::fromStdString((folder_ / "active-windows").string()));
    // The format puts one value on a line in hex, such as "_NET_ACTIVE_WINDOW(WINDOW) 0x1400003",
    // the shape that ActiveWindowHistory parses.
    activeWindowWatch_.start(Find("xprop"),
                             {QStringLiteral("-root"), QStringLiteral("-spy"), QStringLiteral("-f"),
                              QStringLiteral("_NET_ACTIVE_WINDOW"), QStringLiteral("32x"),
                              QStringLiteral(" $0\n"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const bool watching = WaitFor([&] {
        return activeWindowWatch_.state() == QProcess::NotRunning ||
               testing_support::ReadFile(folder_ / "active-windows").ends_with("\n");
    });
    if (!watching || activeWindowWatch_.state() == QProcess::NotRunning) {
        problem_ = "xprop could not watch the active window: " +
                   activeWindowWatch_.readAllStandardError().toStdString() +
                   "\nXvfb said: " + server_.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Needs display_, so StartServer must have succeeded first. Without the Wayland removal and the
// xcb platform, a Qt program could open in the desktop session the tests are run from.
QProcessEnvironment XSession::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QString::fromStdString("suppressions=" + (folder_ / "lsan.supp").string()));
    return environment;
}

// Asks three separate questions, so the answer can mix moments while windows are changing.
// WindowName comes back trimmed, so a title that ends in a blank never matches.
unsigned long XSession::WindowInFront(const std::string& title) const {
    const unsigned long active = ActiveWindow();
    if (active == 0 || WindowName(active) != title)
        return 0;
    const auto stacking = Stacking();
    return !stacking.empty() && stacking.back() == active ? active : 0;
}

// Blocks until the program ends, for up to a minute. Failing to start, running out of time,
// crashing and a non-zero exit code all give nullopt.
std::optional<std::string> XSession::Tool(const char* program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Find(program), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return Trimmed(process.readAllStandardOutput().toStdString());
}

unsigned long XSession::ActiveWindow() const {
    const auto active = Tool("xdotool", {QStringLiteral("getactivewindow")});
    const auto numbers = active ? NumbersIn(*active, 10) : std::vector<unsigned long>();
    return numbers.empty() ? 0 : numbers.front();
}

std::vector<unsigned long> XSession::ActiveWindowHistory() const {
    std::vector<unsigned long> history;
    std::istringstream lines(testing_support::ReadFile(folder_ / "active-windows"));
    // A line the watch has not finished writing has no newline yet and is left for later.
    for (std::string line; std::getline(lines, line) && !lines.eof();) {
        // When there is no ')', npos + 1 wraps to 0 and the whole line is searched; the prefix
        // test below then rejects it.
        const auto numbers = NumbersIn(line.substr(line.find(')') + 1), 16);
        if (line.starts_with("_NET_ACTIVE_WINDOW(WINDOW)") && numbers.size() == 1)
            history.push_back(numbers.front());
    }
    return history;
}

std::string XSession::WindowName(unsigned long window) const {
    return Tool("xdotool", {QStringLiteral("getwindowname"), QString::number(window)})
        .value_or(std::string());
}

std::vector<unsigned long> XSession::Stacking() const {
    const auto list =
        Tool("xprop", {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    // The window ids follow the '#'; an answer without one holds no list.
    if (!list || list->find('#') == std::string::npos)
        return {};
    return NumbersIn(list->substr(list->find('#') + 1), 16);
}

// xdotool takes the name as a regular expression. The anchors demand the whole title, but
// characters such as '.' or '(' in it keep their pattern meaning.
std::vector<unsigned long> XSession::VisibleWindows(const std::string& title) const {
    const auto found =
        Tool("xdotool", {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QString::fromStdString("^" + title + "$")});
    return found ? NumbersIn(*found, 10) : std::vector<unsigned long>();
}

std::string XSession::WindowStates(unsigned long window) const {
    return Tool("xprop",
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
        .value_or(std::string());
}

// Names no window, so the key goes to whichever has the keyboard. A failure is not reported; a
// caller has to watch for the effect.
void XSession::PressKey(const std::string& key) const {
    Tool("xdotool", {QStringLiteral("key"), QString::fromStdString(key)});
}

} // namespace desktop_test
