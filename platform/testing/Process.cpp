/*
 * Starts a program as a child process and follows it to its end. The constructor builds the
 * argument and environment arrays, forks, and learns over a pipe whether exec worked, so it
 * returns once the program runs or the start has failed. Later, wait, running and the destructor
 * collect the child through reap, which notes how it ended and sets `ended`. From then on the pid
 * is neither signalled nor waited for, since the system may give that number to another process.
 */
#include "platform/testing/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace korvel::platform::testing {

namespace {

// Later options win over earlier ones and over the parent's variables. With A=1 inherited, the
// options {A, no value} and {B, "2"} leave B=2 and no A.
std::vector<std::string> childEnvironment(const Process::Options& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        // The first '=' ends the name, so a value may hold more of them: "X=a=b" gives X the value
        // "a=b".
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// The result borrows the buffers of `texts`, which must outlive it and stay unchanged. The closing
// null is how execve finds the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// In the forked child: only calls that are safe between fork and exec.
[[noreturn]] void becomeProgram(const Process::Options& options, char** argv, char** envp,
                                int reportFd, pid_t parent) {
    // The program dies with the test, also when the test is killed: no program left running.
    // The parent may have ended before the signal was asked for.
    int error = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 ? 0 : errno;
    if (error == 0 && getppid() != parent) {
        _exit(127);
    }
    // Only the standard streams go to the program, not the test's own files and connections.
    if (error == 0 && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        error = errno;
    }
    if (error == 0 && !options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        error = errno;
    }
    if (error == 0 && !options.errorFile.empty()) {
        int fd = open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
            error = errno;
        }
    }
    // execve does not search PATH, so `program` has to be a path; a relative one starts from the
    // directory just entered.
    if (error == 0) {
        execve(options.program.c_str(), argv, envp);
        error = errno;
    }
    // Reached only after a failure, since a successful execve does not return. The pipe is still
    // open here because close_range only marked it to close at exec.
    ssize_t written = write(reportFd, &error, sizeof(error));
    static_cast<void>(written);
    _exit(127);
}

} // namespace

Process::Process(const Options& options) : options(options) {
    // Everything that allocates memory is prepared before the fork, as the child may not allocate
    // between fork and exec.
    std::vector<std::string> arguments{options.program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        failure = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        becomeProgram(options, argv.data(), envp.data(), report[1], parent);
    }
    // The child must hold the only write end: its closing at exec is what ends the read below,
    // which would otherwise wait forever.
    close(report[1]);
    if (child < 0) {
        failure = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        return;
    }
    pid = child;
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole int is the errno of the step that failed, while end of file (0 bytes) means that
    // exec succeeded. The failed child is collected here, and a pid of -1 makes started() false.
    if (got == static_cast<ssize_t>(sizeof(error))) {
        failure = options.program + ": " + std::strerror(error);
        reap(true);
        pid = -1;
    }
}

Process::~Process() {
    if (started() && !ended) {
        kill(pid, SIGKILL);
        reap(true);
    }
}

// True only when this call collected the child. Callers check first that it was started and has
// not ended, because with a pid of -1 waitpid would take any child of the test. After a death by
// signal `status` keeps its -1.
bool Process::reap(bool block) {
    int raw = 0;
    pid_t result;
    do {
        result = waitpid(pid, &raw, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != pid) {
        return false;
    }
    ended = true;
    if (WIFEXITED(raw)) {
        status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        endSignal = WTERMSIG(raw);
        core = WCOREDUMP(raw);
    }
    return true;
}

// Polls every 5 ms and looks at the child before the clock, so even a zero timeout notices a
// program that has already ended.
bool Process::wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended && started()) {
        if (reap(false)) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
}

// Collects the child if it has just ended, so the exit status can be read as soon as this returns
// false.
bool Process::running() {
    return started() && !ended && !reap(false);
}

void Process::signal(int number) {
    if (started() && !ended) {
        kill(pid, number);
    }
}

Process::Usage Process::usage() const {
    Usage result;
    if (!started() || ended) {
        return result;
    }
    std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream status(folder + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            result.residentKiB = std::stol(line.substr(6));
        } else if (line.rfind("Threads:", 0) == 0) {
            result.threads = std::stoi(line.substr(8));
        }
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder + "/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        ++result.descriptors;
    }
    // Fields 14 and 15 of stat, counted after the command name, which may hold spaces.
    std::ifstream statFile(folder + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The last ')' ends the name even if the name holds one itself. Two characters on, field 3
    // begins: in "7 (a b) S 1" that is the S, hence the index starting at 3.
    std::size_t afterName = stat.rfind(')');
    if (afterName != std::string::npos) {
        std::istringstream fields(stat.substr(afterName + 2));
        std::string field;
        long userTicks = 0;
        long systemTicks = 0;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14) {
                userTicks = std::stol(field);
            } else if (index == 15) {
                systemTicks = std::stol(field);
            }
        }
        // At 100 ticks a second, 150 user and 50 system ticks make 2.0 seconds.
        result.cpuSeconds = static_cast<double>(userTicks + systemTicks) /
                            static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return result;
}

std::string Process::errorOutput() const {
    std::ifstream file(options.errorFile);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace korvel::platform::testing
