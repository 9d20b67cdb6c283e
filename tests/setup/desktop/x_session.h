#pragma once

#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

// A virtual X display of its own (Xvfb, on a display number the server picks as free)
// with openbox managing its windows, and the X tools that look at it and press its keys.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when every tool the session needs is installed; otherwise which one is not.
    const std::string& Missing() const { return missing_; }
    // Empty when the session runs; otherwise why it could not start.
    const std::string& Problem() const { return problem_; }
    // The environment a program started on this display gets, with the leak checker told of
    // the D-Bus library's buffer.
    QProcessEnvironment Environment() const;

    // The window that has the keyboard, as the window manager says; 0 when none.
    unsigned long ActiveWindow() const;
    // Every window that had the keyboard since the session began, in the order the window
    // manager gave it (each change of _NET_ACTIVE_WINDOW, 0 where no window had it).
    std::vector<unsigned long> ActiveWindowHistory() const;
    std::string WindowName(unsigned long window) const;
    // The window named `title` when it has the keyboard and stands above every other window;
    // 0 otherwise.
    unsigned long WindowInFront(const std::string& title) const;
    // The windows the manager looks after, from the bottom to the top.
    std::vector<unsigned long> Stacking() const;
    // The visible windows of exactly that title.
    std::vector<unsigned long> VisibleWindows(const std::string& title) const;
    // The states (_NET_WM_STATE_…) the window manager gives `window`.
    std::string WindowStates(unsigned long window) const;
    // Presses and releases a key (an X key name: Return, Escape) as a keyboard would.
    void PressKey(const std::string& key) const;

private:
    std::optional<std::string> Tool(const char* program, const QStringList& arguments) const;
    bool StartServer();
    bool StartWindowManager();
    bool StartActiveWindowWatch();

    testing_support::TempDir folder_;
    QString display_;
    QProcess server_;
    QProcess windowManager_;
    QProcess activeWindowWatch_;
    std::string missing_;
    std::string problem_;
};

// Polls `ready` until it holds. The limit is only there to turn a hang into a failure.
bool WaitFor(const std::function<bool()>& ready);

} // namespace desktop_test
