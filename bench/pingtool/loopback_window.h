#pragma once

#include "pingtool/main_form.h"
#include "pingtool/run_state.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace bench {

// hostprobe's main window, shown (the benchmark sets the offscreen platform), set for an
// INFINITE run against 127.0.0.1. Its program folder, where the run keeps its history, is
// a folder of its own under the system's temporary folder, removed with the window.
class LoopbackWindow {
public:
    // `name` names the folder.
    explicit LoopbackWindow(const std::string& name);
    ~LoopbackWindow();
    LoopbackWindow(const LoopbackWindow&) = delete;
    LoopbackWindow& operator=(const LoopbackWindow&) = delete;

    // Whether the window took the INFINITE count; a benchmark has nothing to run without it.
    bool Ready() const { return ready_; }
    pingtool::TPingTstForm& Form() { return *form_; }

    // Presses Ping and cancels the run after `rounds` rounds, calling `eachRound` with the
    // rounds done so far after each; gives the rounds done when the run ended. The run lets
    // the message pump work exactly once per round, and a zero-interval timer fires once per
    // pass of the pump.
    long RunRounds(long rounds, const std::function<void(long done)>& eachRound = {});

private:
    std::filesystem::path folder_;
    pingtool::RunState state_;
    std::unique_ptr<pingtool::TPingTstForm> form_;
    bool ready_ = false;
};

} // namespace bench
