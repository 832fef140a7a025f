// Window rectangles, client areas and the non-client frame between them, from the calls alone:
// these tests run against the platform layer and against Windows' own API alike.
#include "platform/windows.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// With the extended style below this gives a frame of 6 pixels at the left, right and bottom and
// 25 at the top, the numbers behind the client sizes in the tests.
constexpr DWORD FramedStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr DWORD FramedExStyle = WS_EX_CLIENTEDGE;

// What the test window's procedure saw and how it answers.
struct Procedure {
    std::vector<UINT> messages;
    std::vector<WPARAM> calcSizeKinds;
    // Negative until a WM_SIZE arrives, as no reported size can be.
    POINT lastSize{-1, -1};
    // A width of 0 leaves the system's own minimum in place.
    POINT minTrack{0, 0};
    bool frameless = false;
};

// Global because the window procedure is a plain function without access to the fixture. SetUp
// resets it, so nothing carries over from one test to the next.
Procedure procedure;

bool recorded(UINT message) {
    return message == WM_NCCREATE || message == WM_NCCALCSIZE || message == WM_CREATE ||
           message == WM_SIZE;
}

// Notes what arrives and then lets DefWindowProcA handle it, so windows behave as usual. The one
// exception is a frameless WM_NCCALCSIZE, which is answered here.
LRESULT CALLBACK recordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (recorded(message)) {
        procedure.messages.push_back(message);
    }
    switch (message) {
    case WM_NCCALCSIZE:
        procedure.calcSizeKinds.push_back(wParam);
        // Returning 0 with the proposed rectangle untouched makes the whole window client area.
        // The default procedure would take the frame off it.
        if (procedure.frameless) {
            return 0;
        }
        break;
    case WM_SIZE:
        // WM_SIZE carries the size of the client area, not of the window: width in the low word,
        // height in the high word.
        procedure.lastSize = POINT{LOWORD(lParam), HIWORD(lParam)};
        break;
    case WM_GETMINMAXINFO:
        if (procedure.minTrack.x > 0) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = procedure.minTrack;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LONG width(const RECT& rect) {
    return rect.right - rect.left;
}
LONG height(const RECT& rect) {
    return rect.bottom - rect.top;
}

class Frame : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Must come before the first window, whose creation already sends messages that are
        // recorded.
        procedure = Procedure{};
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.lpszClassName = "KorvelFrameTest";
        // The result is not checked: the class stays registered for the whole process, so when a
        // second test registers it again the call fails and the first registration serves.
        RegisterClassExA(&windowClass);
    }

    void TearDown() override {
        for (HWND hwnd : windows) {
            // Windows go in order of creation, so a parent takes its children with it and the
            // later call for a child fails without effect.
            DestroyWindow(hwnd);
        }
    }

    HWND create(DWORD style, DWORD exStyle, int x, int y, int w, int h, HWND parent = nullptr) {
        HWND hwnd = CreateWindowExA(exStyle, "KorvelFrameTest", "frame", style, x, y, w, h, parent,
                                    nullptr, nullptr, nullptr);
        // Not fatal, so the null handle reaches the caller, which has to check it.
        EXPECT_NE(hwnd, nullptr);
        if (hwnd != nullptr) {
            windows.push_back(hwnd);
        }
        return hwnd;
    }

    // The window rectangle, the client rectangle and the client area's place on the screen
    // agree with each other and with AdjustWindowRectEx.
    void expectConsistent(HWND hwnd, DWORD style, DWORD exStyle) {
        RECT window{};
        RECT client{};
        ASSERT_TRUE(GetWindowRect(hwnd, &window));
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        POINT origin{0, 0};
        ASSERT_TRUE(ClientToScreen(hwnd, &origin));
        // Rebuilds the window rectangle from the inside out. For a framed window of 400 by 300 at
        // (50, 60) the client area starts at (56, 85) and is 388 by 269, so this is (56, 85, 444,
        // 354); adding the frame gives (50, 60, 450, 360), the window rectangle again.
        RECT adjusted{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        ASSERT_TRUE(AdjustWindowRectEx(&adjusted, style, FALSE, exStyle));
        EXPECT_EQ(adjusted.left, window.left);
        EXPECT_EQ(adjusted.top, window.top);
        EXPECT_EQ(adjusted.right, window.right);
        EXPECT_EQ(adjusted.bottom, window.bottom);
    }

    std::vector<HWND> windows;
};

struct Adjustment {
    const char* name;
    DWORD style;
    DWORD exStyle;
    RECT frame; // thickness on each side
};

TEST(AdjustWindowRectEx, AddsTheFrameOfEachStyle) {
    // The widths add up by style. An overlapped window has 4 at the sides and 23 at the top, and a
    // client edge adds 2 all round, which gives the 6 and 25 of the first row.
    const Adjustment cases[] = {
        {"the framework's window", FramedStyle, FramedExStyle, {6, 25, 6, 6}},
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
        {"caption alone", WS_CAPTION, 0, {3, 22, 3, 3}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
        {"modal dialog frame", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
        {"sizing frame", WS_POPUP | WS_THICKFRAME, 0, {3, 3, 3, 3}},
        {"sizing frame and border", WS_POPUP | WS_THICKFRAME | WS_BORDER, 0, {4, 4, 4, 4}},
        {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
        {"static edge", WS_POPUP, WS_EX_STATICEDGE, {1, 1, 1, 1}},
        {"bare popup", WS_POPUP, 0, {0, 0, 0, 0}},
        {"child", WS_CHILD, 0, {0, 0, 0, 0}},
        {"child with a border", WS_CHILD | WS_BORDER, 0, {1, 1, 1, 1}},
    };
    for (const Adjustment& adjustment : cases) {
        SCOPED_TRACE(adjustment.name);
        // The rectangle starts away from zero, so each edge shows its own movement outwards. A
        // client edge turns it into (98, 198, 502, 502).
        RECT rect{100, 200, 500, 500};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, adjustment.style, FALSE, adjustment.exStyle));
        EXPECT_EQ(100 - rect.left, adjustment.frame.left);
        EXPECT_EQ(200 - rect.top, adjustment.frame.top);
        EXPECT_EQ(rect.right - 500, adjustment.frame.right);
        EXPECT_EQ(rect.bottom - 500, adjustment.frame.bottom);
    }
}

TEST_F(Frame, AFramedWindowsClientAreaLiesInsideItsWindowRectangle) {
    HWND hwnd = create(FramedStyle, FramedExStyle, 50, 60, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    RECT window{};
    RECT client{};
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(width(window), 400);
    EXPECT_EQ(height(window), 300);
    // 400 less 6 on both sides is 388; 300 less 25 at the top and 6 at the bottom is 269.
    EXPECT_EQ(client.right, 388);
    EXPECT_EQ(client.bottom, 269);
    expectConsistent(hwnd, FramedStyle, FramedExStyle);

    auto at = [](UINT message) {
        return std::find(procedure.messages.begin(), procedure.messages.end(), message);
    };
    ASSERT_NE(at(WM_NCCALCSIZE), procedure.messages.end()) << "creation sends WM_NCCALCSIZE";
    // Both are iterators into the same vector, so less-than means that the message first arrived
    // earlier. A message that never came gives end(), which is why WM_NCCALCSIZE is checked
    // before.
    EXPECT_LT(at(WM_NCCREATE), at(WM_NCCALCSIZE));
    EXPECT_LT(at(WM_NCCALCSIZE), at(WM_CREATE));
    // During creation the message carries a single rectangle, which FALSE announces; the later
    // size and frame changes send TRUE.
    EXPECT_EQ(procedure.calcSizeKinds.front(), WPARAM{FALSE});
}

TEST_F(Frame, ClientSizedWindowsGetExactlyTheClientAreaAsked) {
    RECT rect{0, 0, 460, 420};
    // The rectangle becomes (-6, -25, 466, 426), so the window is made 472 by 451. Its client area
    // must come out at the 460 by 420 asked for.
    ASSERT_TRUE(AdjustWindowRectEx(&rect, FramedStyle, FALSE, FramedExStyle));
    HWND hwnd = create(FramedStyle, FramedExStyle, 10, 10, width(rect), height(rect));
    ASSERT_NE(hwnd, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 460);
    EXPECT_EQ(client.bottom, 420);
}

TEST_F(Frame, ResizingAsksForTheClientAreaAndReportsIt) {
    HWND hwnd = create(FramedStyle, FramedExStyle, 50, 60, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    // Drops what creation recorded, so anything found below was caused by the resize.
    procedure.messages.clear();
    procedure.calcSizeKinds.clear();
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_FALSE(procedure.calcSizeKinds.empty()) << "a new size sends WM_NCCALCSIZE";
    EXPECT_EQ(procedure.calcSizeKinds.back(), WPARAM{TRUE});
    RECT window{};
    RECT client{};
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(width(window), 500);
    EXPECT_EQ(height(window), 400);
    EXPECT_EQ(client.right, 488);
    EXPECT_EQ(client.bottom, 369);
    // The procedure must have been told the same client size that GetClientRect returns, 500 - 12
    // by 400 - 31.
    EXPECT_EQ(procedure.lastSize.x, 488);
    EXPECT_EQ(procedure.lastSize.y, 369);
    expectConsistent(hwnd, FramedStyle, FramedExStyle);
}

TEST_F(Frame, TheMinimumTrackingSizeIsAWindowSize) {
    HWND hwnd = create(FramedStyle, FramedExStyle, 50, 60, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    // Set only after creation, so it bears on the resize alone. The 100 by 100 asked for is raised
    // to 300 by 200, frame included, which leaves 288 by 169 for the client area.
    procedure.minTrack = POINT{300, 200};
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER));
    RECT window{};
    RECT client{};
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(width(window), 300);
    EXPECT_EQ(height(window), 200);
    EXPECT_EQ(client.right, 288);
    EXPECT_EQ(client.bottom, 169);
}

TEST_F(Frame, AFrameChangeAsksAgainAndTheAnswerIsTheClientArea) {
    HWND hwnd = create(FramedStyle, FramedExStyle, 50, 60, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    procedure.calcSizeKinds.clear();
    // The window was created with its frame; only the next WM_NCCALCSIZE gets the new answer.
    procedure.frameless = true;
    // Position, size and stacking order are all kept, so SWP_FRAMECHANGED is the only reason to
    // ask for the client area again.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED));
    ASSERT_FALSE(procedure.calcSizeKinds.empty()) << "SWP_FRAMECHANGED sends WM_NCCALCSIZE";
    EXPECT_EQ(procedure.calcSizeKinds.back(), WPARAM{TRUE});
    RECT window{};
    RECT client{};
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, width(window)) << "the procedure kept the whole window as client";
    EXPECT_EQ(client.bottom, height(window));
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(hwnd, &origin));
    // With no frame left, the client area starts at the window's own corner.
    EXPECT_EQ(origin.x, window.left);
    EXPECT_EQ(origin.y, window.top);
}

TEST_F(Frame, ChildWindowsHaveTheFrameOfTheirStyle) {
    HWND parent = create(FramedStyle, FramedExStyle, 50, 60, 400, 300);
    ASSERT_NE(parent, nullptr);
    struct Child {
        const char* name;
        DWORD style;
        LONG side;
    };
    for (const Child& child :
         {Child{"bare", WS_CHILD, 0}, Child{"bordered", WS_CHILD | WS_BORDER, 1}}) {
        SCOPED_TRACE(child.name);
        HWND hwnd = create(child.style, 0, 10, 20, 100, 80, parent);
        ASSERT_NE(hwnd, nullptr);
        RECT window{};
        RECT client{};
        ASSERT_TRUE(GetWindowRect(hwnd, &window));
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(width(window), 100);
        // The border is taken off both sides: a bordered child of 100 by 80 keeps 98 by 78.
        EXPECT_EQ(client.right, 100 - 2 * child.side);
        EXPECT_EQ(client.bottom, 80 - 2 * child.side);
        // A child is placed relative to its parent's client area, but GetWindowRect answers in
        // screen coordinates, so the parent's client origin is added to the 10 and 20.
        POINT parentOrigin{0, 0};
        ASSERT_TRUE(ClientToScreen(parent, &parentOrigin));
        EXPECT_EQ(window.left, parentOrigin.x + 10) << "placed in the parent's client area";
        EXPECT_EQ(window.top, parentOrigin.y + 20);
        expectConsistent(hwnd, child.style, 0);
    }
}

} // namespace
