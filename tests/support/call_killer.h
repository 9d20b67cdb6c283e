#pragma once

#include <string>
#include <vector>

namespace testing_support {

// How a run killed at a system call went: whether it was killed there, else what happened.
struct CallKillOutcome {
    bool killed = false;
    std::string problem; // empty when killed at the call
};

// Runs `program` with `arguments` in `environment` (NAME=value each), and kills it with
// SIGKILL as it enters the system call `call` for the `count`-th time, so that call itself
// never runs. A seccomp filter stops the program only at that call, so the rest of the run
// goes at full speed; threads and child processes are followed and counted alike.
CallKillOutcome RunKilledAtCall(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& call, int count);

} // namespace testing_support
