// The Windows forms of the test tools: child processes in a job object, and input through
// SendInput as a window of the test receives it.
#include "TemporaryDirectory.h"
#include "TestEnvironment.h"

#include "platform/testing/Process.h"
#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

using korvel::platform::testing::Process;
using korvel::platform::testing::pumpUntil;
using korvel::platform::testing::XInput;
using namespace std::chrono_literals;

// Run without arguments, the program prints its usage to standard error, here sent to a file in
// the scratch folder, and exits with 2. `scratch` is declared before `process`, so the folder
// outlives the process that uses it.
TEST(ProcessTest, ReportsTheExitStatusAndWhatWentToStandardError) {
    korvel::testing::TemporaryDirectory scratch;
    std::string errors = (scratch.path() / "errors.txt").string();
    Process process({KORVEL_CLOSE_WINDOW_PROGRAM, {}, scratch.path().string(), {}, errors});
    ASSERT_TRUE(process.started()) << process.startError();
    ASSERT_TRUE(process.wait(30s));
    EXPECT_EQ(process.exitStatus(), 2);
    // Zero here, together with status 2, means the program ended by itself.
    EXPECT_EQ(process.terminatingSignal(), 0);
    EXPECT_NE(process.errorOutput().find("usage: korvel-close-window TITLE"), std::string::npos)
        << process.errorOutput();
}

// The inner scope destroys the Process while its program is still waiting for a window, so the
// destructor has to end it. The id is copied out first because the object is gone when the check
// runs.
TEST(ProcessTest, AProgramLeftRunningEndsWithItsProcess) {
    DWORD id = 0;
    {
        // Waits a minute for a window of that title.
        Process waiting({KORVEL_CLOSE_WINDOW_PROGRAM, {"no such window"}, "", {}, ""});
        ASSERT_TRUE(waiting.started()) << waiting.startError();
        // False means the 300 ms ran out with the program still at work.
        EXPECT_FALSE(waiting.wait(300ms));
        EXPECT_TRUE(waiting.running());
        id = static_cast<DWORD>(waiting.id());
    }
    // A null handle means that no process has this id any more, which already meets the test.
    // Otherwise the handle is signalled when the process ends, and SYNCHRONIZE is the right that
    // waiting on it needs.
    HANDLE gone = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (gone != nullptr) {
        EXPECT_EQ(WaitForSingleObject(gone, 5000), WAIT_OBJECT_0) << "the program still runs";
        CloseHandle(gone);
    }
}

// Two ways to fail a start: a program file that is absent, which the error must name, and an
// existing program given a working folder that is absent.
TEST(ProcessTest, AProgramThatCannotStartSaysWhy) {
    korvel::testing::TemporaryDirectory scratch;
    Process missing({(scratch.path() / "absent.exe").string(), {}, "", {}, ""});
    EXPECT_FALSE(missing.started());
    EXPECT_NE(missing.startError().find("absent.exe: "), std::string::npos) << missing.startError();
    Process badFolder(
        {KORVEL_CLOSE_WINDOW_PROGRAM, {}, (scratch.path() / "absent").string(), {}, ""});
    EXPECT_FALSE(badFolder.started());
}

// A top-level window of the test's thread that keeps the messages it hears.
class InputTest : public korvel::testing::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it is
        // checked here before a window is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // A window procedure cannot capture the fixture, so it finds the `heard` list through the
        // window's user data. That is still null while CreateWindowExA sends its first messages,
        // and those are not kept.
        windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            auto* heard =
                reinterpret_cast<std::vector<MSG>*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
            if (heard != nullptr) {
                heard->push_back({hwnd, message, wParam, lParam, 0, {}});
            }
            return DefWindowProcA(hwnd, message, wParam, lParam);
        };
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KorvelInputTest";
        // The class stays registered after the first test of the process. In later tests this call
        // fails and the window uses the existing class, which has the same procedure.
        RegisterClassExA(&windowClass);
        input.parkPointer();
        // WS_POPUP without a border makes the client area the whole 200 by 150 window, so client
        // point (30, 40) is screen point (70, 80).
        hwnd = CreateWindowExA(0, "KorvelInputTest", "input test", WS_POPUP | WS_VISIBLE, 40, 40,
                               200, 150, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&heard));
        input.focus(hwnd);
    }

    void TearDown() override {
        // Null when SetUp() returned early. The messages that DestroyWindow sends still go to
        // `heard`, which lives until the fixture is destroyed.
        if (hwnd != nullptr) {
            DestroyWindow(hwnd);
        }
    }

    // Pumps until a message `message` arrives; it, or an empty record.
    MSG await(UINT message) {
        // The search starts at the oldest message kept and removes nothing, so a test clears
        // `heard` before it waits for a fresh message of a kind already seen. If none comes,
        // `message` stays 0.
        MSG found{};
        pumpUntil([&] {
            for (const MSG& msg : heard) {
                if (msg.message == message) {
                    found = msg;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    XInput input;
    HWND hwnd = nullptr;
    std::vector<MSG> heard;
};

TEST_F(InputTest, MovesAndButtonsArriveAtTheirClientPoint) {
    input.moveTo(hwnd, 30, 40);
    MSG moved = await(WM_MOUSEMOVE);
    // The low word holds x and the high word y: 40 * 65536 + 30 = 2621470.
    EXPECT_EQ(moved.lParam, MAKELPARAM(30, 40));
    for (auto [button, down] : {std::pair{1u, WM_LBUTTONDOWN}, std::pair{2u, WM_MBUTTONDOWN},
                                std::pair{3u, WM_RBUTTONDOWN}}) {
        heard.clear();
        input.press(button);
        input.release(button);
        MSG pressed = await(down);
        EXPECT_EQ(pressed.message, down) << "button " << button;
        EXPECT_EQ(pressed.lParam, MAKELPARAM(30, 40)) << "button " << button;
        // In Win32 each button's up message is numbered one above its down message, as with
        // WM_LBUTTONDOWN 0x201 and WM_LBUTTONUP 0x202.
        EXPECT_EQ(await(down + 1).message, down + 1) << "button " << button;
    }
    heard.clear();
    input.wheel(-2);
    // Two notches of 120 towards the user give -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(await(WM_MOUSEWHEEL).wParam), -2 * WHEEL_DELTA);
}

TEST_F(InputTest, KeySymbolsTypeTheirKeysAndCharacters) {
    struct Case {
        unsigned long symbol;
        WPARAM key;
        // Zero for a key that types nothing; the WM_CHAR check is then left out.
        WPARAM character;
    };
    const Case cases[] = {
        {0x61, 'A', 'a'},          // a
        {0x35, '5', '5'},          // 5
        {0xFF0D, VK_RETURN, '\r'}, // Return
        {0xFF51, VK_LEFT, 0},      // Left
        {0xE9, VK_PACKET, 0xE9},   // eacute, a character without a key of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        heard.clear();
        input.keyDown(c.symbol);
        input.keyUp(c.symbol);
        EXPECT_EQ(await(WM_KEYDOWN).wParam, c.key);
        EXPECT_EQ(await(WM_KEYUP).wParam, c.key);
        if (c.character != 0) {
            // Only the low byte is compared, so 0xE9 matches whatever the higher bits hold.
            EXPECT_EQ(static_cast<unsigned char>(await(WM_CHAR).wParam), c.character);
        }
    }
}

TEST_F(InputTest, ResizingGivesTheClientSizeAndPixelsComeBackFromTheScreen) {
    input.resize(hwnd, 120, 90);
    RECT client{};
    // A client rectangle starts at (0, 0), so `right` and `bottom` are its width and height.
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 90);
    HDC dc = GetDC(hwnd);
    RECT area{0, 0, 120, 90};
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    // GDI may batch drawing calls per thread; flushing carries out the fill before the pixel is
    // read.
    GdiFlush();
    ReleaseDC(hwnd, dc);
    // The middle of the filled area, as red, green and blue.
    EXPECT_EQ(input.pixel(hwnd, 60, 45), (std::array<int, 3>{10, 200, 30}));
}

} // namespace
