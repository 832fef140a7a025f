/*
 * Opens the demonstration's view in a window and checks the scene it holds, the pixels it shows,
 * its answers to keys, the OpenGL state behind a frame and the way a failed setup ends. The test
 * bodies reach the scene through window.onLoop(), whose result is ready when the call returns.
 * Frames come from repaint(), while keys and pixels go through XInput, so a key press is followed
 * by sync() and a wait. The last test builds its own windows on DemoViewFixture, because
 * DemoViewTest demands a setup that succeeds.
 */
#include "DemoViewFixture.h"
#include "LoopWindowFixture.h"

#include "DemoView.h"
#include "ImageView.h"

#include "korvel/freetype/Font.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/StringView.h"

#include "platform/testing/GlRecorder.h"
#include "platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace korvel::demo {
namespace {

namespace fs = std::filesystem;
using Colour = std::array<int, 3>;
using platform::testing::GlCall;

class DemoViewTest : public DemoViewFixture {
protected:
    // A fatal failure in here, also one inside the lambda, makes GoogleTest leave out the test
    // body, so the tests can use `view` and its root without checking them again.
    void SetUp() override {
        DemoViewFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        bool shown = false;
        view = open(window, shown);
        ASSERT_TRUE(shown) << "the window did not open";
        // An open window does not prove a working scene: the failure text is checked first so that
        // its cause is printed before the missing root is reported.
        window.onLoop([&] {
            ASSERT_TRUE(view->getFailure().empty()) << view->getFailure();
            ASSERT_NE(view->getRoot(), nullptr);
        });
    }

    // The window closes before the base class deletes the scratch folder its view was opened in.
    void TearDown() override {
        window.close();
        DemoViewFixture::TearDown();
    }

    // Paints the view once more and waits until the frame has been drawn and swapped.
    void repaint() {
        // The count is read before the request. Read afterwards, it could already include the new
        // frame, and the wait would then be for a further frame that nobody asked for.
        int before = 0;
        window.onLoop([&] { before = view->frames; });
        // A failed assertion returns from repaint() alone; the calling test records the failure
        // and carries on.
        ASSERT_TRUE(view->invalidate());
        ASSERT_TRUE(window.waitFor([&] { return view->frames > before; }));
    }

    korvel::testing::LoopWindow<> window;
    // Borrowed: showInScratch() gives up the creator's reference once the window has the view, so
    // the tests must not release it.
    TestDemoView* view = nullptr;
    platform::testing::XInput input;
};

// What one view of the scene must look like. `text` is null for the picture, and `color` is
// compared for text lines only, so the other rows carry `none`.
struct ExpectedView {
    const char* className;
    graphics::Rect frame;
    const char* text;
    gui3d::Color color;
};

constexpr const char* Text = "abcABC123456789";

TEST_F(DemoViewTest, TheRootHoldsTheSceneInDrawingAndInputOrder) {
    const gui3d::Color none{};
    const ExpectedView expected[] = {
        {"Object:Handler:View:Control:Button", {10, 10, 170, 40}, "Button 1!", none},
        {"Object:Handler:View:Control:Button", {10, 60, 170, 40}, "Button 2!", none},
        {"Object:Handler:View:Control:Button", {10, 110, 170, 40}, "Button 3!", none},
        {"Object:Handler:View:ImageView", {190, 10, 256, 256}, nullptr, none},
        {"Object:Handler:View:StringView", {10, 300, 400, 10}, Text, {1.0f, 0.7f, 1.0f, 0.0f}},
        {"Object:Handler:View:StringView", {10, 330, 400, 10}, Text, {1.0f, 1.0f, 0.7f, 0.0f}},
        {"Object:Handler:View:StringView", {10, 368, 400, 10}, Text, {0.7f, 1.0f, 1.0f, 0.0f}},
        {"Object:Handler:View:StringView", {10, 406, 400, 10}, Text, {1.0f, 0.7f, 0.4f, 0.0f}},
    };
    window.onLoop([&] {
        const auto& views = view->getRoot()->getViews();
        // This has to be fatal, since the loop below indexes `expected` by the position of the
        // view.
        ASSERT_EQ(views.count(), std::size(expected));
        std::set<freetype::Font*> fonts;
        std::size_t index = 0;
        for (const gui3d::View* shown : views) {
            const ExpectedView& want = expected[index++];
            // The index has already moved on, so the trace counts from one: the first button is
            // reported as 1.
            SCOPED_TRACE(index);
            EXPECT_STREQ(shown->getClassName().c_str(), want.className);
            const graphics::Rect& frame = shown->getFrame();
            // The rectangles are compared as arrays of their four fields. The extra parentheses
            // keep the commas between the braces from splitting the macro's arguments.
            EXPECT_EQ(
                (std::array{frame.x, frame.y, frame.width, frame.height}),
                (std::array{want.frame.x, want.frame.y, want.frame.width, want.frame.height}));
            // The picture matches neither cast, so its class name and frame are what is checked
            // for it here.
            if (auto* text = dynamic_cast<const gui3d::StringView*>(shown)) {
                EXPECT_STREQ(text->getText().c_str(), want.text);
                const gui3d::Color& color = text->getColor();
                EXPECT_EQ((std::array{color.red, color.green, color.blue, color.alpha}),
                          (std::array{want.color.red, want.color.green, want.color.blue,
                                      want.color.alpha}));
                ASSERT_NE(text->getFont(), nullptr);
                fonts.insert(text->getFont());
            } else if (auto* button = dynamic_cast<const gui3d::Button*>(shown)) {
                EXPECT_STREQ(button->getLabel().c_str(), want.text);
                ASSERT_NE(button->getFont(), nullptr);
                fonts.insert(button->getFont());
            }
        }
        // The set holds font pointers, so shared fonts collapse: one for the three buttons plus
        // four for the text lines gives 5.
        EXPECT_EQ(fonts.size(), 5u) << "the buttons share one font, each text line has its own";
    });
}

// The 200 x 150 picture becomes a 256 x 256 texture and is shown at that size.
TEST_F(DemoViewTest, ThePictureIsShownAtItsTextureSize) {
    ASSERT_TRUE(input.available());
    HWND hwnd = nullptr;
    window.onLoop([&] {
        hwnd = view->getHwnd();
        const ImageView* image = nullptr;
        for (const gui3d::View* shown : view->getRoot()->getViews()) {
            // Keeps the first ImageView met and skips the cast from then on.
            image = image != nullptr ? image : dynamic_cast<const ImageView*>(shown);
        }
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->getTexture(), nullptr);
        EXPECT_EQ(image->getTexture()->width(), 256);
        EXPECT_EQ(image->getTexture()->height(), 256);
        const graphics::Rect& bounds = image->getBounds();
        EXPECT_EQ((std::array{bounds.x, bounds.y, bounds.width, bounds.height}),
                  (std::array{0.0f, 0.0f, 256.0f, 256.0f}));
    });
    // The pixels below are read from a frame that was drawn after the scene was checked.
    repaint();
    const Colour black{0, 0, 0};
    // The picture's white border meets each edge of the 256 x 256 square.
    for (auto [x, y] :
         {std::pair{190, 138}, std::pair{445, 138}, std::pair{318, 10}, std::pair{318, 265}}) {
        // The picture's frame starts at (190, 10) and is 256 wide and high, so it covers columns
        // 190 to 445 and rows 10 to 265. The four points lie on its outermost pixels, halfway
        // along each side: 190 + 128 = 318 and 10 + 128 = 138.
        EXPECT_NE(input.pixel(hwnd, x, y), black) << x << ", " << y;
    }
    for (auto [x, y] :
         {std::pair{189, 138}, std::pair{446, 138}, std::pair{318, 9}, std::pair{318, 266}}) {
        // The same four points moved one pixel outwards, as in 190 + 256 = 446, must show the
        // background. Together the two loops pin the size of the picture to the pixel.
        EXPECT_EQ(input.pixel(hwnd, x, y), black) << x << ", " << y;
    }
}

// X key symbols.
constexpr unsigned long KeyTab = 0xFF09;
constexpr unsigned long KeyShift = 0xFFE1;
constexpr unsigned long KeySpace = 0x20;

// With the window active, Tab and Shift+Tab move a focus ring through the three buttons,
// and Space held shows the focused one pressed.
TEST_F(DemoViewTest, TheKeyboardMovesAVisibleFocusRingThroughTheButtons) {
    ASSERT_TRUE(input.available());
    HWND top = nullptr;
    // The pixels are read through the view's own window, which fills the client area: Wine
    // keeps the OpenGL of child windows off the screen, where the top-level window reads black.
    HWND drawn = nullptr;
    // Filled in the order of the root's views, which the first test fixes as top to bottom, so an
    // index here also gives the row a button is drawn in.
    std::vector<const gui3d::Button*> buttons;
    window.onLoop([&] {
        top = window.getHwnd();
        drawn = view->getHwnd();
        for (const gui3d::View* shown : view->getRoot()->getViews()) {
            if (auto* button = dynamic_cast<const gui3d::Button*>(shown)) {
                buttons.push_back(button);
            }
        }
    });
    ASSERT_EQ(buttons.size(), 3u);
    // Key events go to the window that has the X input focus, so it is set before the first key is
    // sent.
    input.focus(top);
    input.sync();
    // Reads the focused view on the loop, where the keys are handled; null means that no view has
    // the focus.
    auto focus = [&] {
        const gui3d::View* focused = nullptr;
        window.onLoop([&] { focused = view->getRoot()->getFocus(); });
        return focused;
    };
    const Colour ring{89, 166, 255};
    // How many pixels of each button's area show the ring's colour.
    auto rings = [&] {
        // The focus can change before the ring is drawn, so a new frame is forced before the
        // pixels are counted.
        repaint();
        std::array<int, 3> counts{};
        for (int b = 0; b < 3; ++b) {
            for (int x = 10; x <= 180; x += 1) {
                // Scans one row across the middle of each button: the tops are 50 apart, starting
                // at 10, and the height is 40, which gives rows 30, 80 and 130. The colour must
                // match exactly to be counted.
                counts[b] += input.pixel(drawn, x, 10 + 50 * b + 20) == ring ? 1 : 0;
            }
        }
        return counts;
    };
    EXPECT_EQ(focus(), nullptr);
    EXPECT_EQ(rings(), (std::array<int, 3>{0, 0, 0})) << "no ring before a key asks";

    struct Press {
        bool shift;
        int focused;
    };
    // From no focus, Tab goes to button 0 and then 1, and Shift+Tab goes back to 0 and then wraps
    // round to 2. The order matters, as each press starts from the focus the one before it left,
    // and the Space check below needs the focus on button 2.
    for (const Press& press : {Press{false, 0}, Press{false, 1}, Press{true, 0}, Press{true, 2}}) {
        if (press.shift) {
            // Shift is held around the whole Tab stroke and released after it, so that the next
            // press starts without it.
            input.keyDown(KeyShift);
        }
        input.keyDown(KeyTab);
        input.keyUp(KeyTab);
        if (press.shift) {
            input.keyUp(KeyShift);
        }
        input.sync();
        const gui3d::View* want = buttons[press.focused];
        // sync() covers the X server's side alone; the program handles the key on its loop later,
        // hence the wait before the ring is looked for.
        ASSERT_TRUE(window.waitFor([&] { return view->getRoot()->getFocus() == want; }))
            << "Tab" << (press.shift ? " with Shift" : "") << " to button " << press.focused + 1;
        std::array<int, 3> counts = rings();
        for (int b = 0; b < 3; ++b) {
            // Checks both directions: the focused button shows some ring pixels and the other two
            // show none.
            EXPECT_EQ(counts[b] > 0, b == press.focused) << "button " << b + 1;
        }
    }

    const Colour pressedFill{204, 153, 51};
    input.keyDown(KeySpace);
    input.sync();
    // The state is awaited while Space is still down, because the pressed look lasts only as long
    // as the key is held.
    ASSERT_TRUE(window.waitFor([&] { return buttons[2]->getState() == gui3d::Button::Pressed; }));
    repaint();
    // The point lies in the third button, 20 pixels in from its left edge at 10 and 20 below its
    // top at 110.
    EXPECT_EQ(input.pixel(drawn, 30, 130), pressedFill);
    input.keyUp(KeySpace);
    input.sync();
    // Waiting for the release shows that the button let go and leaves no key held for what runs
    // next.
    ASSERT_TRUE(window.waitFor([&] { return buttons[2]->getState() != gui3d::Button::Pressed; }));
}

// Fills the back buffer's colour and depth with what no frame leaves there.
void soil() {
    // The saved attributes bring back the clear values, masks and scissor test afterwards. Without
    // that, the next frame could be cleared with the red set here.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // A scissor box or a closed write mask would limit glClear, and parts of the old frame would
    // survive.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Red and a depth of 0.25 differ from the black and 1.0 the test expects, so a frame that
    // skips its own clear is noticed.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}

// Where in `calls` the first glBegin or glDrawArrays is, that is where the GUI starts drawing.
std::size_t firstBegin(const std::vector<GlCall>& calls) {
    // Gives calls.size() when nothing was drawn, which the caller must rule out before using the
    // result as a position.
    return static_cast<std::size_t>(std::find_if(calls.begin(), calls.end(),
                                                 [](const GlCall& call) {
                                                     return call.name == "glBegin" ||
                                                            call.name == "glDrawArrays";
                                                 }) -
                                    calls.begin());
}

// Tells whether glEnable for `capability` is recorded among the calls before position `end`, the
// call at `end` itself left out. It searches the log and does not ask OpenGL for its state.
bool enabledBefore(const std::vector<GlCall>& calls, std::size_t end, GLenum capability) {
    return std::find(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(end),
                     GlCall{"glEnable", capability, 0}) !=
           calls.begin() + static_cast<std::ptrdiff_t>(end);
}

TEST_F(DemoViewTest, EveryFrameStartsFromClearedBuffersWithDepthTestingAndCulling) {
    ASSERT_TRUE(input.available());
    HWND hwnd = nullptr;
    window.onLoop([&] { hwnd = view->getHwnd(); });
    repaint();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // Soiling again in each round shows that clearing belongs to every frame tested and not
        // just to the first.
        window.onLoop(soil);
        std::vector<GlCall> calls;
        {
            // The inner block limits the recording to this one repaint, and the calls are copied
            // out before the recording ends.
            platform::testing::GlRecording recording;
            repaint();
            calls = recording.calls();
        }
        std::size_t gui = firstBegin(calls);
        ASSERT_LT(gui, calls.size()) << "the GUI drew nothing";
        EXPECT_TRUE(enabledBefore(calls, gui, GL_DEPTH_TEST));
        EXPECT_TRUE(enabledBefore(calls, gui, GL_CULL_FACE));

        // Both points lie where no view is: column 455 is right of the picture, which ends at 445,
        // and of the text lines, which end at 409. Only a clear can turn them from red to black.
        EXPECT_EQ(input.pixel(hwnd, 455, 150), (Colour{0, 0, 0}));
        EXPECT_EQ(input.pixel(hwnd, 455, 415), (Colour{0, 0, 0}));
        window.onLoop([&] {
            // The GUI neither tests nor writes depth: what the clear left is still there.
            GLfloat depth[2] = {};
            // OpenGL counts rows from the bottom, so in a view 420 high row 270 is row 149 from
            // the top, outside the views. The second point, row 280, is row 139 from the top and
            // lies inside the picture.
            glReadPixels(455, 270, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[0]);
            glReadPixels(300, 280, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[1]);
            EXPECT_EQ(depth[0], 1.0f);
            EXPECT_EQ(depth[1], 1.0f);
            GLint function = 0;
            GLint culled = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &function);
            glGetIntegerv(GL_CULL_FACE_MODE, &culled);
            EXPECT_EQ(function, GL_LESS);
            EXPECT_EQ(culled, GL_BACK);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        });
    }
}

// One way to spoil the assets: `prepare` damages the scratch copy, and each text in `named` must
// occur in the view's failure message.
struct SetupFailure {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::vector<std::string> named;
};

// Without what the scene needs the view names the cause and its window closes.
TEST_F(DemoViewFixture, AFailedSetUpNamesItsCauseAndClosesTheWindow) {
    const SetupFailure failures[] = {
        {"no picture",
         [](const fs::path& dir) { fs::remove(dir / "test.png"); },
         {"\"test.png\"", ": The system cannot find the file specified."}},
        {"a picture that is no PNG",
         [](const fs::path& dir) { fs::resize_file(dir / "test.png", 300); },
         {"\"test.png\"", "is not a readable PNG file: the file ends inside its image data"}},
        {"no font file",
         [](const fs::path& dir) {
             for (const auto& entry : fs::directory_iterator(dir)) {
                 // The picture stays, so that the missing fonts are the one thing wrong.
                 if (entry.path().filename() != "test.png") {
                     fs::remove(entry.path());
                 }
             }
         },
         {"no font file in"}},
    };
    for (const SetupFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Each case starts from a whole copy, because the case before it has damaged the folder.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(fs::path(KORVEL_SOURCE_DIR) / "demo" / "assets", scratch);
        failure.prepare(scratch);
        korvel::testing::LoopWindow<> window;
        // The window may have closed again before show() returned.
        bool shown = false;
        TestDemoView* view = open(window, shown);
        ASSERT_NE(window.getThread(), nullptr);
        // The loop's thread has to be over before the checks. After that the failure text can no
        // longer change, and it is read directly instead of through onLoop().
        window.getThread()->awaitEnd();
        EXPECT_FALSE(window.isOpen());
        for (const std::string& part : failure.named) {
            EXPECT_NE(view->getFailure().find(part), std::string::npos) << view->getFailure();
        }
        // The message must also name the folder that was searched, whichever file was the cause.
        EXPECT_NE(view->getFailure().find(scratch.string()), std::string::npos)
            << view->getFailure();
    }
}

} // namespace
} // namespace korvel::demo
