/*
 * Gives window tests a way to see which messages arrive, in what order and on which thread.
 * recordingProcedure puts each message into the shared messageLog before it acts on it, then lets
 * DefWindowProcA do the usual work unless a test has set tracking sizes. WindowTest registers the
 * class once, empties the log and the sizes before each test, and destroys the top-level windows
 * afterwards. Windows may belong to several threads, so the log is locked and hands out copies.
 */
#pragma once

// A window class whose procedure records every message, and a fixture that registers it.

#include "TestEnvironment.h"

#include "platform/testing/XInput.h"
#include "platform/windows.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace korvel::platform::testing {

// One call of the window procedure. For messages whose lParam is a pointer, the target may be gone
// once the message is handled, so a stored one is not to be followed later.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// How much wider and taller than its client area the frame of `style` makes a window.
inline POINT frameSize(DWORD style, DWORD exStyle = 0) {
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    // The empty rectangle grows outwards, so its left and top can be negative. A result of {-8,
    // -31, 8, 8} makes the frame 16 wide and 39 high.
    return POINT{rect.right - rect.left, rect.bottom - rect.top};
}

// The messages that reached recording windows, from any thread.
class MessageLog {
public:
    void add(const Logged& entry) {
        std::lock_guard guard(lock);
        entries.push_back(entry);
    }
    // Returns a copy, so callers can walk through it while other threads go on adding.
    std::vector<Logged> all() {
        std::lock_guard guard(lock);
        return entries;
    }
    std::vector<Logged> of(HWND hwnd, UINT message) {
        std::vector<Logged> found;
        // Takes no lock here: all() locks for itself, and the mutex cannot be locked twice by one
        // thread.
        for (const Logged& entry : all()) {
            if (entry.hwnd == hwnd && entry.message == message) {
                found.push_back(entry);
            }
        }
        return found;
    }
    int count(HWND hwnd, UINT message) { return static_cast<int>(of(hwnd, message).size()); }
    // The messages of `hwnd` among `wanted`, in the order they came.
    std::vector<UINT> sequence(HWND hwnd, std::vector<UINT> wanted) {
        std::vector<UINT> found;
        for (const Logged& entry : all()) {
            if (entry.hwnd == hwnd && std::ranges::find(wanted, entry.message) != wanted.end()) {
                found.push_back(entry.message);
            }
        }
        return found;
    }
    void clear() {
        std::lock_guard guard(lock);
        entries.clear();
    }

private:
    std::mutex lock;
    std::vector<Logged> entries;
};

inline MessageLog messageLog;
// Tracking sizes that recording windows report for WM_GETMINMAXINFO; zero leaves them.
inline POINT minimumTrack{};
// Used when minimumTrack.x is nonzero, so a test has to set both.
inline POINT maximumTrack{};

inline LRESULT CALLBACK recordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is handled, so messages that DefWindowProcA sends in turn come later in
    // the log.
    messageLog.add({hwnd, message, wParam, lParam, GetCurrentThreadId()});
    if (message == WM_GETMINMAXINFO && minimumTrack.x != 0) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = minimumTrack;
        limits->ptMaxTrackSize = maximumTrack;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline constexpr const char* recordingClass = "korvel::platform::test::recording";

class WindowTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // An assertion or skip in the base SetUp ends just that function, so this one has to check
        // for it.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A static local is set once for the whole run; registering the name again for the next
        // test would fail.
        static const bool registered = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            // Each window keeps one device context of its own, so repeated requests give the same
            // one.
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = recordingProcedure;
            // Room for one pointer-sized value at offset 0.
            windowClass.cbWndExtra = sizeof(LONG_PTR);
            windowClass.lpszClassName = recordingClass;
            return RegisterClassExA(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        messageLog.clear();
        minimumTrack = maximumTrack = POINT{};
    }

    void TearDown() override {
        for (HWND hwnd : created) {
            // A test may have destroyed the window already, and null from a failed creation is
            // passed over as well. Children go with their parents.
            if (IsWindow(hwnd)) {
                DestroyWindow(hwnd);
            }
        }
        pumpFor(std::chrono::milliseconds(0));
    }

    // A window whose client area is `width` x `height`.
    HWND topLevel(int width = 200, int height = 150, LPVOID parameter = nullptr,
                  DWORD style = WS_OVERLAPPEDWINDOW) {
        // CreateWindowExA takes the outer size, so the frame is added to the client size.
        const POINT frame = frameSize(style);
        HWND hwnd = CreateWindowExA(0, recordingClass, "test", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    width + frame.x, height + frame.y, nullptr, nullptr, nullptr,
                                    parameter);
        created.push_back(hwnd);
        return hwnd;
    }

    HWND child(HWND parent, int x, int y, int width, int height) {
        return CreateWindowExA(0, recordingClass, "view", WS_CHILD | WS_VISIBLE, x, y, width,
                               height, parent, nullptr, nullptr, nullptr);
    }

    // Shows a window and waits until its first paint is over.
    void showAndSettle(HWND hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        pumpFor(std::chrono::milliseconds(50));
    }

    std::vector<HWND> created;
};

} // namespace korvel::platform::testing
