#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace plat {

class Form;

// The application object: the message loop and its pump, ending the program, and the
// standard error box for exceptions that leave a handler.
class Application {
public:
    // The window whose closing ends the program.
    static void SetMainForm(Form* form);
    static const Form* MainForm();
    // Runs the message loop until the program is asked to end. Returns at once when the
    // end was asked for before the loop started.
    static int Run();

    // One pass of the message pump: handles every event already waiting, then returns.
    static void ProcessMessages();

    // Records that the program must end. The end takes effect once control is back in
    // the outermost loop, with no handler running: until then every window stays usable
    // and every box is shown and waits for its answer.
    static void Terminate();
    static bool Terminated();
    // Clears the terminated flag; a new message loop (a test, say) starts afresh.
    static void ResetTerminated();

    // Shows the standard error box with the exception's message.
    static void ShowException(const std::exception& error);
    // How many errors have left a handler so far; a long piece of work that lets the
    // pump run compares this before and after to learn that a nested handler failed.
    static unsigned HandlerFailures();

    // The title of the standard error box; the program's name until one is set.
    static void SetTitle(const std::string& title);
    static std::string Title();

    // Called by RunHandler only.
    static void EnterHandler();
    static void LeaveHandler();
    static void HandlerFailed(const std::exception& error);
};

// Runs `handler`, the one way our code is entered from the message loop. An exception that
// leaves it is shown in the standard error box and goes no further, so the program carries
// on as after any handler; an end asked for inside it takes effect once the outermost
// handler has returned.
template <typename F, typename... Args> void RunHandler(F&& handler, Args&&... args) {
    Application::EnterHandler();
    try {
        std::invoke(std::forward<F>(handler), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        Application::HandlerFailed(error);
    } catch (...) {
        Application::HandlerFailed(std::runtime_error("Unknown error"));
    }
    Application::LeaveHandler();
}

} // namespace plat
