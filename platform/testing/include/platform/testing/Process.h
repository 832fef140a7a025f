#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::platform::testing {

// A program run as a child process of a test, its standard error kept in a file. The
// destructor kills it if it is still running, and the system kills it when the thread that
// started it ends (on Windows: when the test's process ends, through a job object), so a test
// that dies or is killed leaves no program behind.
class Process {
public:
    struct Options {
        std::string program;
        std::vector<std::string> arguments;
        // The child's working directory; empty keeps the parent's.
        std::string directory;
        // Variables to set, or to remove when without a value.
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        // Where standard error goes; empty lets it through.
        std::string errorFile;
    };

    explicit Process(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // False when the program could not be started; `startError` says why.
    bool started() const { return pid > 0; }
    const std::string& startError() const { return failure; }
    int id() const { return pid; }

    // Whether the process has ended within `timeout`.
    bool wait(std::chrono::milliseconds timeout);
    bool running();
    // Sends the signal; Windows has none, so there the process is terminated and reported as
    // ended by `number`.
    void signal(int number);

    // What a running process holds, read from /proc (POSIX only); all zero once it has ended.
    struct Usage {
        long residentKiB = 0;
        int threads = 0;
        int descriptors = 0;
        // User and system time so far.
        double cpuSeconds = 0.0;
    };
    Usage usage() const;

    // After the end: the exit status, or -1 when a signal ended it.
    int exitStatus() const { return status; }
    int terminatingSignal() const { return endSignal; }
    bool dumpedCore() const { return core; }
    // Standard error so far, when it goes to a file.
    std::string errorOutput() const;

private:
    bool reap(bool block);

    Options options;
    int pid = -1;
    bool ended = false;
    int status = -1;
    int endSignal = 0;
    bool core = false;
    std::string failure;
#ifdef _WIN32
    void* process = nullptr;
    void* job = nullptr;
#endif
};

} // namespace korvel::platform::testing
