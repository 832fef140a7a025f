/*
 * Runs a small counting program in a window with a loop of its own and works it through X input,
 * reading the result back from the screen. CounterView builds a Root with two buttons and a text
 * line when it is realized and draws that Root in render(). The fixture shows the window, waits
 * for a first frame and parks the pointer off the buttons before a test begins. The tests read the
 * view's fields inside onLoop() or waitFor(), and look at pixels for what a user would see.
 */
#include "Gui3dTest.h"
#include "LoopWindowFixture.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui/OpenGL.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/StringView.h"

#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>

namespace korvel::gui3d {
namespace {

// The first program a new user writes: a button that counts, the count, and no ticker; the
// buttons have no font of their own but the theme's.
class CounterView : public gui::OpenGL {
public:
    explicit CounterView(freetype::Font* font) : OpenGL({0.0f, 0.0f, 240.0f, 160.0f}), font(font) {}

    bool realize() override {
        if (!OpenGL::realize()) {
            return false;
        }
        // The Root is built on the current graphics context, so the base class has to be realized
        // first.
        root = new Root(graphics3d::Context::current());
        Theme theme;
        theme.font = object::Ref<freetype::Font>::share(font);
        root->setTheme(theme);
        add = new Button({10.0f, 10.0f, 120.0f, 40.0f}, "Add one");
        add->setOnClick([this] {
            ++count;
            // `line` is still null when this handler is set. It is assigned further down in
            // realize(), before a click can reach the button.
            line->setText(("Count: " + std::to_string(count)).c_str());
        });
        root->addView(add);
        add->release();
        auto* quit = new Button({140.0f, 10.0f, 90.0f, 40.0f}, "Quit");
        quit->setOnClick([this] { window->close(); });
        root->addView(quit);
        quit->release();
        line = new StringView({10.0f, 100.0f, 200.0f, 10.0f}, "Count: 0");
        line->setFont(font);
        root->addView(line);
        line->release();
        root->activate();
        return true;
    }

    bool unrealize() override {
        // The Root goes before the base class is unrealized. The null check covers a realize()
        // that failed before making one.
        if (root != nullptr) {
            root->release();
            root = nullptr;
        }
        return OpenGL::unrealize();
    }

    void render() override {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (root != nullptr) {
            root->draw();
        }
        ++frames;
    }

    freetype::Font* font;
    Root* root = nullptr;
    Button* add = nullptr;
    StringView* line = nullptr;
    int count = 0;
    int frames = 0;
};

class Gui3dCounterProgram : public korvel::testing::LoopWindowFixture<> {
protected:
    void SetUp() override {
        LoopWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available()) << "no X connection for input";
        font = testing::demoFont("Lantern.ttf");
        view = new CounterView(font.get());
        window.setSize({240.0f, 160.0f});
        window.addView(view);
        view->release();
        ASSERT_TRUE(window.show());
        window.onLoop([&] { hwnd = view->getHwnd(); });
        ASSERT_TRUE(window.waitFor([&] { return view->frames > 0; }));
        // Below both buttons, which end at y = 50, so a test starts without a hover.
        input.moveTo(hwnd, 200, 60);
        input.sync();
        window.settle();
    }

    void TearDown() override {
        window.close();
        LoopWindowFixture::TearDown();
    }

    // Waits until the screen shows `colour` at (x, y).
    bool shows(int x, int y, const std::array<int, 3>& colour) {
        // Screen contents follow the drawing with a delay, so this polls: 200 tries with 10 ms
        // between them allow at least two seconds.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (input.pixel(hwnd, x, y) == colour) {
                return true;
            }
            Sleep(10);
        }
        return false;
    }

    // Reads a strip 140 pixels wide and 20 high that ends just above y = 100, the StringView's own
    // y, where the count is expected to show.
    std::vector<std::array<int, 3>> textArea() {
        std::vector<std::array<int, 3>> pixels;
        for (int y = 80; y < 100; ++y) {
            for (int x = 10; x < 150; ++x) {
                pixels.push_back(input.pixel(hwnd, x, y));
            }
        }
        return pixels;
    }

    testing::FontPointer font;
    CounterView* view = nullptr;
    HWND hwnd = nullptr;
    platform::testing::XInput input;
};

TEST_F(Gui3dCounterProgram, WithoutATickerAHoverAndANewTextShowAtOnce) {
    const std::array<int, 3> normal{51, 51, 51};
    const std::array<int, 3> hover{76, 76, 76};
    ASSERT_TRUE(shows(15, 15, normal));
    int frames = 0;
    // Settles before the count of frames is taken and again before it is compared, so that frames
    // still due from the start are not mistaken for idle drawing.
    window.settle();
    window.onLoop([&] { frames = view->frames; });
    window.settle();
    window.onLoop([&] { EXPECT_EQ(view->frames, frames) << "frames while nothing changed"; });

    input.moveTo(hwnd, 15, 15);
    input.sync();
    EXPECT_TRUE(shows(15, 15, hover)) << "the hover did not show";

    std::vector<std::array<int, 3>> before = textArea();
    input.press(1);
    input.release(1);
    input.sync();
    ASSERT_TRUE(window.waitFor([&] { return view->count == 1; }));
    // The count goes up before the handler sets the text and before a frame shows it, so the wait
    // for the count alone would be too short.
    window.settle();
    EXPECT_NE(textArea(), before) << "the new count did not show";
    window.onLoop([&] { EXPECT_STREQ(view->line->getText().c_str(), "Count: 1"); });
}

// The close takes effect after the click, so the button and its Root are still there for the
// rest of it.
TEST_F(Gui3dCounterProgram, AClickHandlerClosesTheWindow) {
    input.moveTo(hwnd, 180, 30);
    input.press(1);
    input.release(1);
    input.sync();
    ASSERT_NE(window.getThread(), nullptr);
    // Waits for the window's thread to finish, since close() is called on a click and the state
    // would otherwise be read too early.
    window.getThread()->awaitEnd();
    EXPECT_FALSE(window.isOpen());
}

} // namespace
} // namespace korvel::gui3d
