/*
 * Starts a program for a test and follows it until it ends. The constructor builds the command
 * line and environment, creates the program suspended, puts it in a job object and only then lets
 * it run; a step that fails there leaves its reason in `failure` instead of throwing. Afterwards
 * running(), wait() and signal() all collect the exit through reap(), which sets `ended` so that
 * later calls no longer ask the system. The destructor ends a program that still runs and closes
 * the job.
 */
#include "platform/testing/Process.h"

#include "platform/windows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace korvel::platform::testing {

namespace {

// Windows' variable names ignore case.
struct IgnoringCase {
    // Makes "Path" and "PATH" one key of the map. The characters go in as unsigned char because
    // std::toupper is undefined for negative values.
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::toupper(x) < std::toupper(y); });
    }
};

// The parent's variables with the options' changes, as CreateProcess takes them: each
// "NAME=value" ends in a NUL, and one more NUL ends the block.
std::string environmentBlock(const Process::Options& options) {
    std::map<std::string, std::string, IgnoringCase> variables;
    if (char* strings = GetEnvironmentStringsA()) {
        for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
            std::string text = entry;
            // Names may start with '=' (the per-drive folders).
            std::size_t equals = text.find('=', 1);
            if (equals != std::string::npos) {
                // For "=C:=C:\dir" the search from index 1 finds the second '=', at 3, which gives
                // the name "=C:" and the value "C:\dir".
                variables[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        FreeEnvironmentStringsA(strings);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            // An existing entry keeps its spelling: setting "PATH" where the parent has "Path"
            // changes the value under "Path". An option without a value removes the variable
            // instead.
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::string block;
    for (const auto& [name, value] : variables) {
        block += name + "=" + value;
        // Appended as a character, since the literal "\0" would count as an empty string and add
        // nothing.
        block += '\0';
    }
    block += '\0';
    return block;
}

// One argument quoted so that the C runtime's parsing of the command line gives it back.
std::string quoted(const std::string& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote, so they are held back until the next
        // character is known. There they double, plus one for the quote itself: a\"b has one
        // before its quote and gets 1 * 2 + 1 = 3, giving "a\\\"b". Before other characters they
        // stay as they are.
        result.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, '\\');
    return result + "\"";
}

std::string systemText(DWORD code) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, which
    // is why a pointer to the pointer is passed and LocalFree follows. A code without a text gives
    // "error" and its number.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result;
}

// A standard handle the child can inherit, or null when the parent has none.
HANDLE inheritable(DWORD which) {
    // The parent's own handle may not be inheritable, so the child gets a duplicate that is. The
    // caller has to close it.
    HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

void closeAll(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
}

} // namespace

Process::Process(const Options& options) : options(options) {
    std::string commandLine = quoted(options.program);
    for (const std::string& argument : options.arguments) {
        commandLine += " " + quoted(argument);
    }
    std::string environment = environmentBlock(options);

    // The program ends with the job, which the test holds until its own end.
    job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends every process in it. The system closes handles when
    // a process ends, so the program goes even if the test crashes.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        failure = "job object: " + systemText(GetLastError());
        return;
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    if (options.errorFile.empty()) {
        startup.hStdError = inheritable(STD_ERROR_HANDLE);
    } else {
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        // The share flags let errorOutput() open the file while the program still writes to it.
        // CREATE_ALWAYS empties a file left from an earlier run.
        startup.hStdError = CreateFileA(options.errorFile.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (startup.hStdError == INVALID_HANDLE_VALUE) {
            failure = options.errorFile + ": " + systemText(GetLastError());
            closeAll({startup.hStdInput, startup.hStdOutput});
            return;
        }
    }
    PROCESS_INFORMATION started{};
    // Without an application name, the system takes the program from the start of the command
    // line. Suspended, it cannot start programs of its own before it is in the job.
    BOOL created = CreateProcessA(
        nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, environment.data(),
        options.directory.empty() ? nullptr : options.directory.c_str(), &startup, &started);
    // Saved at once, because closing the handles may change the last error.
    DWORD error = GetLastError();
    // The child has its own copies by now; keeping these would hold a pipe open after the child
    // has ended.
    closeAll({startup.hStdInput, startup.hStdOutput, startup.hStdError});
    if (!created) {
        failure = options.program + ": " + systemText(error);
        return;
    }
    if (!AssignProcessToJobObject(job, started.hProcess)) {
        failure = "job object: " + systemText(GetLastError());
        // Outside the job nothing else would end it, and it would stay suspended.
        TerminateProcess(started.hProcess, 127);
        closeAll({started.hThread, started.hProcess});
        return;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    process = started.hProcess;
    pid = static_cast<int>(started.dwProcessId);
}

Process::~Process() {
    if (running()) {
        TerminateProcess(process, 1);
        // TerminateProcess returns before the process is gone; waiting makes sure of its end
        // before the handles are closed.
        WaitForSingleObject(process, INFINITE);
    }
    closeAll({process, job});
}

// Needs a started process. Returns false while it still runs, which can happen only when `block`
// is false.
bool Process::reap(bool block) {
    if (WaitForSingleObject(process, block ? INFINITE : 0) != WAIT_OBJECT_0) {
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    ended = true;
    // After signal() the exit code is the made-up 128 + number, so `status` is left alone and
    // `endSignal` tells the end.
    if (endSignal == 0) {
        status = static_cast<int>(code);
    }
    return true;
}

bool Process::wait(std::chrono::milliseconds timeout) {
    if (!started() || ended) {
        return ended;
    }
    if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return false;
    }
    // Returns at once, since the handle of an ended process stays signalled.
    return reap(false);
}

bool Process::running() {
    // More than a query: when the program has just ended, this call also records its exit.
    return started() && !ended && !reap(false);
}

void Process::signal(int number) {
    if (running() && TerminateProcess(process, 128 + static_cast<UINT>(number))) {
        // Set before reap(), which reads it to decide whether the exit code counts as a status.
        endSignal = number;
        reap(true);
    }
}

std::string Process::errorOutput() const {
    std::ifstream file(options.errorFile);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace korvel::platform::testing
