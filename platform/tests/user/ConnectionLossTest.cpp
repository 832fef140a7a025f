#include "TestEnvironment.h"

#include "platform/windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// An X server of the test's own, so that killing it takes no other test's display away.
class PrivateServer {
public:
    // The display name, or empty when no server could be started.
    std::string start() {
        int report[2];
        if (pipe(report) != 0) {
            return {};
        }
        server = fork();
        if (server == 0) {
            close(report[0]);
            // The server's own notes are not what the test reads.
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
            std::string descriptor = std::to_string(report[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-nolisten", "tcp", "-screen",
                   "0", "640x480x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(report[1]);
        std::string number;
        char c = 0;
        while (read(report[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(report[0]);
        return number.empty() ? std::string() : ":" + number;
    }

    void kill() {
        ::kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }

private:
    pid_t server = -1;
};

struct LoopEnd {
    std::atomic<bool> ready{false};
    std::atomic<bool> ended{false};
    BOOL result = 0;
    DWORD error = 0;
};

// A thread with a window of its own, running a message loop until GetMessageA stops it.
void windowLoop(LoopEnd& end) {
    HWND hwnd = CreateWindowExA(0, "korvel::platform::test::loss", "loss", WS_OVERLAPPEDWINDOW, 0,
                                0, 120, 80, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    end.ready = hwnd != nullptr;
    MSG message;
    BOOL result;
    while ((result = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        DispatchMessageA(&message);
    }
    end.result = result;
    end.error = GetLastError();
    end.ended = true;
}

// Run in a process of its own: the loss is for the rest of the process.
[[noreturn]] void loseTheServerUnderTwoLoops() {
    PrivateServer server;
    std::string display = server.start();
    if (display.empty()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        std::_Exit(3);
    }
    setenv("DISPLAY", display.c_str(), 1);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "korvel::platform::test::loss";
    RegisterClassExA(&windowClass);

    LoopEnd ends[2];
    std::thread first(windowLoop, std::ref(ends[0]));
    std::thread second(windowLoop, std::ref(ends[1]));
    while (!ends[0].ready || !ends[1].ready) {
        Sleep(5);
    }
    server.kill();
    // A hang shows as the ctest time-out; a loop that ends reports how.
    while (!ends[0].ended || !ends[1].ended) {
        Sleep(5);
    }
    first.join();
    second.join();
    std::fprintf(stderr, "loops ended with %d and %d, error %lu\n", ends[0].result, ends[1].result,
                 static_cast<unsigned long>(ends[0].error));
    std::_Exit(ends[0].error == ends[1].error ? 0 : 4);
}

class ConnectionLoss : public korvel::testing::DisplayTest {};

// Xlib would print a line and end the process with status 1; every loop ends with an error
// instead, and the process goes on.
TEST_F(ConnectionLoss, EndsEveryMessageLoopWithAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loseTheServerUnderTwoLoops(), ::testing::ExitedWithCode(0),
                "^loops ended with -1 and -1, error 1617\n$");
}

} // namespace
