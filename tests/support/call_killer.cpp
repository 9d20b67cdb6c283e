/*
 * Runs a program under ptrace and kills it at a chosen entry into a system call. The seccomp
 * program, argv and envp are built before the fork; the child then stops itself until the parent
 * has set the trace options, and only after that installs the filter and executes the program.
 * From there one loop resumes each stopped process or thread and keeps a single count over all of
 * them. The options must be set before the child resumes, since a call that the filter hands to a
 * tracer fails with ENOSYS when none listens for it.
 */
#include "tests/support/call_killer.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <set>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testing_support {
namespace {

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture known for this machine"
#endif

// The number of a system call the tests kill at, by its name.
std::optional<long> CallNumber(const std::string& name) {
    // Architectures such as aarch64 have no plain unlink or rename, only the "at" forms. Asking
    // for "unlink" there finds no number, and the run is refused before anything is forked.
    static const std::pair<const char*, long> calls[] = {
        {"linkat", SYS_linkat},     {"unlinkat", SYS_unlinkat}, {"syncfs", SYS_syncfs},
        {"renameat", SYS_renameat}, {"fsync", SYS_fsync},       {"openat", SYS_openat},
#ifdef SYS_unlink
        {"unlink", SYS_unlink},     {"rename", SYS_rename},
#endif
    };
    for (const auto& [callName, number] : calls)
        if (name == callName)
            return number;
    return std::nullopt;
}

sock_filter Statement(uint16_t code, uint32_t value) {
    return sock_filter{code, 0, 0, value};
}

sock_filter JumpIfEqual(uint32_t value, uint8_t ifEqual, uint8_t otherwise) {
    return sock_filter{static_cast<uint16_t>(BPF_JMP | BPF_JEQ | BPF_K), ifEqual, otherwise, value};
}

// The pointers borrow the strings' own storage, so `texts` must outlive the result and stay
// unchanged. An empty list gives just the closing null that execve needs.
std::vector<char*> NullEnded(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// In the forked child: become traced, wait for the tracer, let the filter stop the call,
// run the program. Only async-signal-safe calls here.
[[noreturn]] void StartTraced(const char* program, char* const* argv, char* const* envp,
                              const sock_fprog& filter) {
    // Tracing comes first, so that the SIGSTOP is reported to the parent. Without no_new_privs an
    // unprivileged process may not install a filter. Status 126 means this setup failed, 127 that
    // execve did.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || raise(SIGSTOP) != 0 ||
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        _exit(126);
    // The filter outlives execve, so calls made by the dynamic loader, openat above all, count
    // too.
    execve(program, argv, envp);
    _exit(127);
}

std::string EndOf(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return std::string("signal ") + strsignal(WTERMSIG(status));
}

// Follows every process and thread of the run until the program ends; kills it at the
// `count`-th stop at the call.
CallKillOutcome Follow(pid_t program, int count) {
    std::set<pid_t> traced = {program};
    int seen = 0;
    bool sentKill = false;
    for (;;) {
        int status = 0;
        // __WALL also reports threads made by clone. As -1 takes any child, the caller must have
        // no other children whose ends it still wants to collect.
        const pid_t stopped = waitpid(-1, &status, __WALL);
        if (stopped < 0) {
            if (errno == EINTR)
                continue;
            return {false, std::string("waitpid: ") + strerror(errno)};
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            traced.erase(stopped);
            if (stopped != program)
                continue;
            // Whatever the program leaves running is killed and reaped here, so it does not
            // outlive the run.
            for (const pid_t other : traced) {
                kill(other, SIGKILL);
                waitpid(other, nullptr, __WALL);
            }
            // A SIGKILL from elsewhere, or an exit before the count was reached, is not a success.
            if (sentKill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                return {true, {}};
            return {false, "the program ended with " + EndOf(status) + " after " +
                               std::to_string(seen) + " of the calls"};
        }
        if (!WIFSTOPPED(status))
            continue;
        // A new thread or process is attached by the trace options and starts with a SIGSTOP. The
        // program itself is in the set from the start, because its first stop was already consumed
        // before this loop.
        const bool firstStop = traced.insert(stopped).second;
        const int event = status >> 16;
        int signal = WSTOPSIG(status);
        // The counter rises only at the filter's stops. With `count` 2, the first stop makes
        // `seen` 1 and is resumed below; the second kills. The task is not resumed then, so the
        // call stays unrun, and the signal goes to the program even when a child process made the
        // call.
        if (signal == SIGTRAP && event == PTRACE_EVENT_SECCOMP && ++seen == count) {
            kill(program, SIGKILL);
            sentKill = true;
            continue;
        }
        // Trace events and the first stop of a new thread or process are not signals of
        // the program's own; any other signal goes on to the program.
        if ((signal == SIGTRAP && event != 0) || (signal == SIGSTOP && firstStop))
            signal = 0;
        ptrace(PTRACE_CONT, stopped, nullptr, signal);
    }
}

} // namespace

CallKillOutcome RunKilledAtCall(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& call, int count) {
    const std::optional<long> number = CallNumber(call);
    if (!number)
        return {false, "no system call named " + call + " is known here"};
    // Jump offsets are numbers of instructions to skip. A matching architecture skips the first
    // ALLOW; another number skips TRACE and lands on the last ALLOW. Calls of a foreign
    // architecture pass, since the same number means another call there.
    sock_filter filterCode[] = {
        Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        JumpIfEqual(kArchitecture, 1, 0),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        JumpIfEqual(static_cast<uint32_t>(*number), 0, 1),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_TRACE),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(filterCode)), filterCode};
    std::vector<std::string> argumentTexts = {program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = NullEnded(argumentTexts);
    const std::vector<char*> envp = NullEnded(environment);

    const pid_t child = fork();
    if (child < 0)
        return {false, std::string("fork: ") + strerror(errno)};
    if (child == 0)
        StartTraced(program.c_str(), argv.data(), envp.data(), filter);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return {false, "the child did not stop to be traced: " + EndOf(status)};
    // TRACEEXEC turns the stop after execve into an event; otherwise it would be a plain SIGTRAP,
    // which the loop would pass on to the program. EXITKILL ends the traced processes if the test
    // itself dies.
    const long options = PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
                         PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, options) != 0 ||
        ptrace(PTRACE_CONT, child, nullptr, 0) != 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return {false, std::string("ptrace: ") + strerror(errno)};
    }
    return Follow(child, count);
}

} // namespace testing_support
