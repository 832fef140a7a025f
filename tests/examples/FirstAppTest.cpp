#include "Eventually.h"
#include "PicturePart.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::examples {
namespace {

using korvel::testing::eventually;
using platform::testing::Picture;
using platform::testing::XWindow;

// The program's layout: its two buttons and the line of the count below them.
struct Area {
    int x;
    int y;
    int width;
    int height;
};
constexpr Area AddOne{10, 10, 105, 40};
constexpr Area Quit{125, 10, 105, 40};
constexpr Area CountLine{10, 60, 220, 40};

// The guide's counter program run as a separate process, worked through the X server as a
// person would: real clicks in, the screen's pixels out.
class FirstAppTest : public korvel::testing::ProgramTest {
protected:
    FirstAppTest() : ProgramTest("korvel-first-app") {}

    // Starts the program and waits until its window shows its line of text.
    XWindow start() {
        startProgram(KORVEL_FIRST_APP_PROGRAM, scratch.path());
        XWindow found{};
        bool shown = eventually(
            [&] {
                found = server.findTopLevel("First app");
                return found != XWindow{} && !blank(countLine(found));
            },
            std::chrono::seconds(30));
        EXPECT_TRUE(shown) << "no drawn \"First app\" window; the program says: "
                           << program->errorOutput();
        return shown ? found : XWindow{};
    }

    Picture area(XWindow window, const Area& where) {
        Picture view = server.capture(viewOf(window));
        return korvel::testing::partOf(view, where.x, where.y, where.width, where.height);
    }

    Picture countLine(XWindow window) { return area(window, CountLine); }

    static bool blank(const Picture& picture) {
        for (std::uint8_t byte : picture.rgb) {
            if (byte != 0) {
                return false;
            }
        }
        return true;
    }

    void click(XWindow window, const Area& button) {
        server.moveTo(window, button.x + button.width / 2, button.y + button.height / 2);
        server.press(1);
        server.release(1);
        server.sync();
    }

    // Clicks "Add one" and waits until the line shows something other than `before`.
    Picture addOne(XWindow window, const Picture& before) {
        click(window, AddOne);
        Picture seen;
        EXPECT_TRUE(eventually([&] {
            seen = countLine(window);
            return seen.rgb != before.rgb;
        })) << "the count line did not change after a click on \"Add one\"";
        return seen;
    }

    void expectEndsWithSuccess(const char* after) {
        ASSERT_TRUE(program->wait(std::chrono::seconds(10))) << after << " did not end the program";
        EXPECT_EQ(program->exitStatus(), 0) << program->errorOutput();
        EXPECT_EQ(program->errorOutput(), "");
    }
};

// Each click shows a new count; two clicks show the same line in every run, and Quit ends
// the program with status 0, as the window manager's close does.
TEST_F(FirstAppTest, CountsTheClicksOnAddOneAndQuitEndsIt) {
    XWindow window = start();
    ASSERT_NE(window, XWindow{});
    const Picture zero = countLine(window);
    const Picture one = addOne(window, zero);
    const Picture two = addOne(window, one);
    EXPECT_NE(two.rgb, zero.rgb) << "\"Count: 2\" looks like \"Count: 0\"";
    click(window, Quit);
    expectEndsWithSuccess("\"Quit\"");

    window = start();
    ASSERT_NE(window, XWindow{});
    EXPECT_EQ(countLine(window).rgb, zero.rgb) << "a new run does not start at \"Count: 0\"";
    click(window, AddOne);
    click(window, AddOne);
    EXPECT_TRUE(eventually([&] { return countLine(window).rgb == two.rgb; }))
        << "two clicks in a second run do not show what two clicks showed in the first";
    server.sendDeleteWindow(window);
    expectEndsWithSuccess("the window manager's close");
}

} // namespace
} // namespace korvel::examples
