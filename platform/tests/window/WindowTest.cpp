/*
 * Checks the life of a window through the messages that its procedure receives: creation,
 * subclassing, moving and sizing, painting, activation and destruction. Most tests create a
 * window, clear messageLog, do one thing and compare what was logged. Where nothing is pumped in
 * between, the test also shows that the messages were sent before the call returned. WindowThread
 * serves tests that call into a window of another thread, and XInput stands for changes that come
 * from outside the program, which reach the window after pumping.
 */
#include "RecordingWindowClass.h"

#include <atomic>
#include <string>
#include <thread>

namespace korvel::platform::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(WindowTest, CreationSendsMessagesInWindowsOrder) {
    HWND hwnd = topLevel(220, 160);
    ASSERT_NE(hwnd, nullptr);
    // The order is part of the check; sequence leaves out all other messages, so extra ones in
    // between do no harm.
    std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE};
    // The layer sends the first WM_SIZE and WM_MOVE at creation, Windows at the first show.
    if (!korvel::testing::onWindows) {
        expected.insert(expected.end(), {WM_SIZE, WM_MOVE});
        auto size = messageLog.of(hwnd, WM_SIZE);
        ASSERT_EQ(size.size(), 1u);
        // The size is that of the client area, width in the low word and height in the high word,
        // and does not include the frame.
        EXPECT_EQ(LOWORD(size[0].lParam), 220);
        EXPECT_EQ(HIWORD(size[0].lParam), 160);
    }
    EXPECT_EQ(messageLog.sequence(hwnd, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                         WM_SIZE, WM_MOVE}),
              expected);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 220);
    EXPECT_EQ(client.bottom, 160);
}

// A global, because a window procedure has no other place to leave its result for the test.
LPVOID createParameter = nullptr;

LRESULT CALLBACK parameterProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The last argument of CreateWindowExA arrives inside the CREATESTRUCTA that lParam points
        // to during WM_CREATE.
        createParameter = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, CreateCarriesTheCreationParameter) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    int parameter = 0;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = parameterProcedure;
    windowClass.lpszClassName = "korvel::platform::test::parameter";
    RegisterClassExA(&windowClass);
    // The view is a child of hwnd, so it is destroyed with it and needs no entry in created.
    HWND view = CreateWindowExA(0, windowClass.lpszClassName, "view", WS_CHILD, 0, 0, 10, 10, hwnd,
                                nullptr, nullptr, &parameter);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(createParameter, &parameter);
}

TEST_F(WindowTest, CreationFailsClearly) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    if (!korvel::testing::underWine) {
        // Wine's code is ERROR_CLASS_DOES_NOT_EXIST.
        EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    }
    // A child window without a parent is refused, although the class exists.
    EXPECT_EQ(CreateWindowExA(0, recordingClass, "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);

    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = recordingProcedure;
    again.lpszClassName = recordingClass;
    // The fixture has registered this name already, and a second class of the same name is turned
    // down even with the same procedure.
    EXPECT_EQ(RegisterClassExA(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

// Must be set before the next message reaches the subclassed window, since subclassProcedure calls
// through it for every message.
std::atomic<WNDPROC> originalProcedure{nullptr};

LRESULT CALLBACK subclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        // The original procedure returns 0 for WM_USER, so a result of 1000 shows that both ran:
        // this one added 1000 and passed the message on.
        return 1000 + CallWindowProcA(originalProcedure, hwnd, message, wParam, lParam);
    }
    return CallWindowProcA(originalProcedure, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingSwapsAndChainsProcedures) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProcedure)));
    EXPECT_EQ(previous, recordingProcedure);
    originalProcedure = previous;
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(subclassProcedure));
    messageLog.clear();
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 1, 2), 1000);
    // The entry can come from the original procedure alone, so one entry means that the message
    // was chained exactly once.
    EXPECT_EQ(messageLog.count(hwnd, WM_USER), 1);
}

TEST_F(WindowTest, WindowWordsHoldUserDataAndExtraBytes) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    int object = 0;
    auto value = reinterpret_cast<LONG_PTR>(&object);
    // The call returns the value it replaces, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, value), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), value);
    // Indexes from 0 up address the extra bytes that the recording class asks for.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, 0, value), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), value);
    SetLastError(0);
    // With 8 extra bytes, a value of 8 bytes fits at offset 0 alone: at 1 it would end at 9, and
    // at 8 it would end at 16. Both are refused, for reading and for writing.
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, 8, value), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(WindowTest, DestroyTellsParentThenChildren) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    HWND view = child(hwnd, 0, 0, 50, 50);
    ASSERT_NE(view, nullptr);
    messageLog.clear();
    ASSERT_TRUE(DestroyWindow(hwnd));
    std::vector<HWND> destroyed;
    // Goes through the whole log, because the order between two windows is wanted and of and
    // sequence look at one.
    for (const Logged& entry : messageLog.all()) {
        if (entry.message == WM_DESTROY) {
            destroyed.push_back(entry.hwnd);
        }
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{hwnd, view}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(view));
    // Destroying the window again fails, as its handle is no longer valid.
    EXPECT_FALSE(DestroyWindow(hwnd));
    if (!korvel::testing::underWine) {
        // Wine's code is ERROR_ACCESS_DENIED.
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
}

TEST_F(WindowTest, SetWindowPosReportsMoveAndSizeBeforeReturning) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    HWND view = child(hwnd, 0, 0, 50, 50);
    messageLog.clear();
    // A child's position counts from its parent's client area, so WM_MOVE reports 5, 6. Nothing is
    // pumped before the checks, hence the messages must have been sent within the call.
    ASSERT_TRUE(SetWindowPos(view, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOCOPYBITS));
    EXPECT_EQ(
        messageLog.sequence(view, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
        (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    auto move = messageLog.of(view, WM_MOVE);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(messageLog.of(view, WM_SIZE)[0].lParam, MAKELPARAM(70, 80));

    messageLog.clear();
    // SWP_NOMOVE makes the position 0, 0 meaningless: the view stays at 5, 6, gets no WM_MOVE and
    // changes its width alone.
    ASSERT_TRUE(SetWindowPos(view, nullptr, 0, 0, 90, 80, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(messageLog.count(view, WM_MOVE), 0);
    EXPECT_EQ(messageLog.of(view, WM_SIZE)[0].lParam, MAKELPARAM(90, 80));
    RECT rect{};
    GetWindowRect(view, &rect);
    POINT origin{0, 0};
    // GetWindowRect answers in screen coordinates, so the parent's client origin is converted
    // before the 5 is added.
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(rect.left, origin.x + 5);
    EXPECT_EQ(rect.right - rect.left, 90);
}

TEST_F(WindowTest, SetWindowPosClampsAResizableWindowToItsTrackingSizes) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    // Set after the window is created, so its creation is not clamped. SetUp clears both for the
    // next test.
    minimumTrack = POINT{256, 256};
    maximumTrack = POINT{600, 500};
    // The tracking sizes are window sizes; the client area is the frame less.
    const POINT frame = frameSize(WS_OVERLAPPEDWINDOW);
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // One size below the minimum, one within the limits and one above the maximum: 100 x 100
    // becomes 256 x 256, 300 x 280 stays, and 900 x 900 becomes 600 x 500.
    for (Case c : {Case{100, 100, 256, 256}, Case{300, 280, 300, 280}, Case{900, 900, 600, 500}}) {
        messageLog.clear();
        ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, c.width, c.height,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS));
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, c.expectedWidth - frame.x) << c.width;
        EXPECT_EQ(client.bottom, c.expectedHeight - frame.y) << c.height;
        EXPECT_EQ(messageLog.of(hwnd, WM_SIZE).back().lParam,
                  MAKELPARAM(c.expectedWidth - frame.x, c.expectedHeight - frame.y));
    }
    // Without sending WM_WINDOWPOSCHANGING nothing is clamped.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 100, 90, SWP_NOMOVE | SWP_NOSENDCHANGING));
    RECT client{};
    GetClientRect(hwnd, &client);
    // A width of 100 is well below the minimum of 256 and is still kept.
    EXPECT_EQ(client.right, 100 - frame.x);
}

// A thread that owns one recording window and serves its messages until told to stop.
class WindowThread {
public:
    explicit WindowThread(DWORD style = WS_OVERLAPPEDWINDOW) {
        worker = std::thread([this, style] {
            HWND made = CreateWindowExA(0, recordingClass, "owned", style, 0, 0, 200, 150, nullptr,
                                        nullptr, nullptr, nullptr);
            ShowWindow(made, SW_SHOW);
            UpdateWindow(made);
            // Stored before hwnd, because the constructor waits for hwnd alone; when it returns,
            // both are set. The window has been shown by then too.
            id = GetCurrentThreadId();
            hwnd = made;
            MSG msg;
            // Sent messages are handled inside GetMessageA, posted ones and paints by
            // DispatchMessageA.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        });
        while (hwnd.load() == nullptr) {
            std::this_thread::yield();
        }
    }
    ~WindowThread() {
        // Ends the loop with WM_QUIT. The window is not destroyed by hand; it goes when its thread
        // ends.
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        worker.join();
    }

    std::atomic<HWND> hwnd{nullptr};
    std::atomic<DWORD> id{0};

private:
    std::thread worker;
};

TEST_F(WindowTest, CallsFromAnotherThreadRunOnTheWindowsThread) {
    WindowThread owner;
    HWND hwnd = owner.hwnd;
    // Drops what creation and showing have logged, so that a single WM_SIZE is left to count.
    messageLog.clear();
    // The call waits until the owner has handled the messages, so the log can be read at once
    // without pumping.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 321, 123, SWP_NOMOVE | SWP_NOZORDER));
    auto size = messageLog.of(hwnd, WM_SIZE);
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].thread, owner.id);
    const POINT frame = frameSize(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(size[0].lParam, MAKELPARAM(321 - frame.x, 123 - frame.y));

    ASSERT_TRUE(SetWindowTextA(hwnd, "Korvel"));
    char text[16] = {};
    // The length does not count the closing null character.
    EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 6);
    EXPECT_STREQ(text, "Korvel");
    auto setText = messageLog.of(hwnd, WM_SETTEXT);
    ASSERT_EQ(setText.size(), 1u);
    EXPECT_EQ(setText[0].thread, owner.id);

    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(messageLog.of(hwnd, WM_USER)[0].thread, owner.id);
}

TEST_F(WindowTest, ASendToAThreadThatEndsReturnsInsteadOfWaitingForever) {
    std::atomic<HWND> hwnd{nullptr};
    std::thread owner([&] {
        HWND made = CreateWindowExA(0, recordingClass, "busy", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                    nullptr, nullptr, nullptr, nullptr);
        hwnd = made;
        // Busy, then gone, without ever taking the sent message.
        std::this_thread::sleep_for(100ms);
    });
    while (hwnd.load() == nullptr) {
        std::this_thread::yield();
    }
    // The owner handles no messages after creating its window, so the send is released by the
    // thread's end and gives 0.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(hwnd));
    // DefWindowProcA would give 0 as well; the empty log shows that the message did not reach the
    // procedure.
    EXPECT_EQ(messageLog.count(hwnd, WM_USER), 0);
}

TEST_F(WindowTest, ManyInvalidationsFromAnotherThreadGiveOnePaint) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    showAndSettle(hwnd);
    messageLog.clear();
    // Even rounds invalidate a small square, odd ones the whole client area. All of them merge
    // into one update region, and WM_PAINT is made from that region instead of being queued for
    // each call. The join comes before the pumping, so no invalidation can follow the paint and
    // cause another.
    std::thread([hwnd] {
        for (int i = 0; i < 100; ++i) {
            RECT area{i, i, i + 5, i + 5};
            InvalidateRect(hwnd, i % 2 == 0 ? &area : nullptr, TRUE);
        }
    }).join();
    pumpFor(100ms);
    EXPECT_EQ(messageLog.count(hwnd, WM_PAINT), 1);
    // The TRUE in each call asks for the background to be erased, which also happens once.
    EXPECT_EQ(messageLog.count(hwnd, WM_ERASEBKGND), 1);
}

TEST_F(WindowTest, InvalidationWakesTheWaitingOwner) {
    WindowThread owner;
    HWND hwnd = owner.hwnd;
    // Waits for the first paint, which could otherwise be taken for the answer to the invalidation
    // below.
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_PAINT) >= 1; }));
    // Let the owner fall asleep in GetMessageA.
    std::this_thread::sleep_for(100ms);
    messageLog.clear();
    ASSERT_TRUE(InvalidateRect(hwnd, nullptr, FALSE));
    // The owner paints on its own thread while this one watches the shared log.
    EXPECT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_PAINT) >= 1; }));
}

TEST_F(WindowTest, ValidationAndBeginPaintClearTheUpdateRegion) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    showAndSettle(hwnd);
    RECT area{10, 20, 30, 40};
    ASSERT_TRUE(InvalidateRect(hwnd, &area, FALSE));
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 40);
    // A null rectangle validates the whole client area, so the pending paint is dropped and
    // pumping brings no WM_PAINT.
    ASSERT_TRUE(ValidateRect(hwnd, nullptr));
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    messageLog.clear();
    pumpFor(30ms);
    EXPECT_EQ(messageLog.count(hwnd, WM_PAINT), 0);

    ASSERT_TRUE(InvalidateRect(hwnd, &area, FALSE));
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(hwnd, &paint);
    ASSERT_NE(hdc, nullptr);
    // The recording class has CS_OWNDC, so BeginPaint and GetDC give the same device context.
    EXPECT_EQ(hdc, GetDC(hwnd));
    EXPECT_EQ(WindowFromDC(hdc), hwnd);
    // The paint rectangle is the invalidated area, not the whole client area.
    EXPECT_EQ(paint.rcPaint.left, 10);
    EXPECT_EQ(paint.rcPaint.top, 20);
    EXPECT_EQ(paint.rcPaint.right, 30);
    EXPECT_EQ(paint.rcPaint.bottom, 40);
    EndPaint(hwnd, &paint);
    // BeginPaint empties the update region; otherwise WM_PAINT would come again and again.
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(WindowTest, AResizeFromOutsideGivesSize) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    showAndSettle(hwnd);
    XInput input;
    messageLog.clear();
    input.resize(hwnd, 260, 190);
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_SIZE) > 0; }));
    // The size given to resize is that of the client area, so no frame is taken off as it is after
    // SetWindowPos. The last WM_SIZE counts, since a resize may arrive in more than one step.
    EXPECT_EQ(messageLog.of(hwnd, WM_SIZE).back().lParam, MAKELPARAM(260, 190));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 260);
}

TEST_F(WindowTest, TheWindowManagersCloseGivesCloseAndDestroys) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    showAndSettle(hwnd);
    XInput input;
    input.sendDeleteWindow(hwnd);
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(hwnd, WM_CLOSE) > 0; }));
    // recordingProcedure passes WM_CLOSE to DefWindowProcA, which destroys the window on the spot,
    // so WM_DESTROY is already logged when the wait ends.
    EXPECT_EQ(messageLog.count(hwnd, WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, ShowingActivatesTheTopLevelWindow) {
    HWND hwnd = topLevel();
    ASSERT_NE(hwnd, nullptr);
    // The result tells whether the window was visible before, not whether the call worked: FALSE
    // for the first show and TRUE when it is hidden again below.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    auto activate = messageLog.of(hwnd, WM_ACTIVATE);
    // Nothing has been pumped, so the activation must have been sent within ShowWindow.
    ASSERT_EQ(activate.size(), 1u);
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_ACTIVE);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
}

TEST_F(WindowTest, FocusMovingElsewhereDeactivates) {
    HWND first = topLevel();
    HWND second = topLevel();
    ASSERT_NE(second, nullptr);
    // The window shown last becomes the active one, so first is shown after second to hold the
    // focus at the start.
    showAndSettle(second);
    showAndSettle(first);
    ASSERT_EQ(GetFocus(), first);
    messageLog.clear();
    XInput input;
    input.focus(second);
    // The change comes from outside, so both windows hear of it while pumping. Once second is
    // active, first must already have had its one WM_ACTIVATE with WA_INACTIVE.
    ASSERT_TRUE(pumpUntil([&] { return messageLog.count(second, WM_ACTIVATE) > 0; }));
    auto deactivated = messageLog.of(first, WM_ACTIVATE);
    ASSERT_EQ(deactivated.size(), 1u);
    EXPECT_EQ(LOWORD(deactivated[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(messageLog.of(second, WM_ACTIVATE)[0].wParam), WA_ACTIVE);
    EXPECT_EQ(GetFocus(), second);
}

} // namespace
} // namespace korvel::platform::testing
