/*
 * Forks a child that runs the operation under its limits and sends a short report back through a
 * pipe. The parent reads the pipe to its end, then collects the exit status and resource usage,
 * and replaces the report if a signal ended the child.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KORVALEN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVALEN_ASAN 1
#endif
#endif

namespace korvalen::testing {

ChildOutcome RunInChild(const std::function<void()>& operation, const ChildLimits& limits) {
    int fds[2];
    if (::pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    // The child must leave through _exit: returning would run the rest of the test program twice,
    // and a plain exit would flush stdio buffers copied by fork.
    if (child == 0) {
        ::close(fds[0]);
#ifndef KORVALEN_ASAN
        // AddressSanitizer reserves far more address space than any limit worth setting.
        if (limits.memoryBytes > 0) {
            const rlimit memory{static_cast<rlim_t>(limits.memoryBytes),
                                static_cast<rlim_t>(limits.memoryBytes)};
            ::setrlimit(RLIMIT_AS, &memory);
        }
#endif
        ::alarm(limits.seconds);
        std::string report;
        try {
            operation();
            report = "ok";
        } catch (const std::exception& e) {
            report = e.what();
        } catch (...) {
            report = "unknown exception";
        }
        (void)!::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    // Reading comes before waiting, since a child blocked on a full pipe would not end. The
    // parent's write end is closed by now, or end of file would not come.
    for (;;) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got > 0) {
            outcome.report.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakKilobytes = usage.ru_maxrss;
    // SIGALRM is what alarm raises, so it reads as a timeout.
    if (WIFSIGNALED(status)) {
        outcome.report = WTERMSIG(status) == SIGALRM ? "timed out"
                                                     : "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return outcome;
}

} // namespace korvalen::testing
