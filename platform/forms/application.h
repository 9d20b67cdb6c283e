#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace plat {

// The application object: the message pump, ending the program, and the standard
// error box for exceptions that leave a handler.
class Application {
public:
    // One pass of the message pump: handles every event already waiting, then returns.
    static void ProcessMessages();

    // Asks the message loop to end; it takes effect once control is back in the loop.
    static void Terminate();
    static bool Terminated();
    // Clears the terminated flag; a new message loop (a test, say) starts afresh.
    static void ResetTerminated();

    // Shows the standard error box with the exception's message.
    static void ShowException(const std::exception& error);

    static void SetTitle(const std::string& title);
    static std::string Title();
};

// Runs `handler`; an exception that leaves it is shown in the standard error box and
// goes no further, so the program carries on as after any handler.
template <typename F, typename... Args> void RunHandler(F&& handler, Args&&... args) {
    try {
        std::invoke(std::forward<F>(handler), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        Application::ShowException(error);
    }
}

// Wraps a handler without arguments for connecting to a signal: the connection becomes
// the place where an escaping exception is reported.
template <typename F> auto Guarded(F handler) {
    return [handler = std::move(handler)]() {
        RunHandler(handler);
    };
}

} // namespace plat
