// What the demonstration's view draws, read back from its frame with glReadPixels before the
// frame is swapped: the way to see it wherever the window system shows nothing of GL (Wine).
#include "DemoViewFixture.h"

#include "platform/testing/XInput.h"

#include <GL/gl.h>

#include <array>
#include <vector>

namespace korvel::demo {
namespace {

using Rgb = std::array<int, 3>;

constexpr int Width = 460;
constexpr int Height = 420;

// The demonstration's view keeping the colours of its next frame.
bool near(const Rgb& seen, const Rgb& expected) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] < expected[i] - 3 || seen[i] > expected[i] + 3) {
            return false;
        }
    }
    return true;
}

class ReadBackView : public TestDemoView {
public:
    using TestDemoView::TestDemoView;

    void render() override {
        TestDemoView::render();
        if (keepNext) {
            pixels.resize(std::size_t{Width} * Height * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            keepNext = false;
        }
    }

    // The colour at (x, y) from the view's top left corner.
    Rgb at(int x, int y) const {
        const std::size_t i = (std::size_t(Height - 1 - y) * Width + std::size_t(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Whether a pixel of the area has about `color`: glyphs and filtered pictures blend.
    bool anyIn(int left, int top, int right, int bottom, const Rgb& color) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (near(at(x, y), color)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool keepNext = false;
    std::vector<unsigned char> pixels;
};

class DemoPixelsTest : public DemoViewFixture {
protected:
    void SetUp() override {
        DemoViewFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The pointer rests off the window, not where an earlier test may have left it over a
        // button, so that every button shows its normal colours.
        platform::testing::XInput input;
        ASSERT_TRUE(input.available()) << "no connection for input";
        input.parkPointer();
        view = new ReadBackView({0.0f, 0.0f, float(Width), float(Height)});
        shown = showInScratch(window, view);
    }

    void TearDown() override {
        window.close();
        DemoViewFixture::TearDown();
    }

    // Draws one more frame and keeps its colours.
    void readFrame() {
        window.onLoop([&] { view->keepNext = true; });
        ASSERT_TRUE(view->invalidate());
        ASSERT_TRUE(window.waitFor([&] { return !view->keepNext; }));
    }

    korvel::testing::LoopWindow<> window;
    ReadBackView* view = nullptr;
    bool shown = false;
};

TEST_F(DemoPixelsTest, TheButtonsThePictureAndTheTextAreWhereTheyBelong) {
    ASSERT_TRUE(shown) << "the window did not open";
    window.onLoop([&] { ASSERT_TRUE(view->getFailure().empty()) << view->getFailure(); });
    readFrame();
    for (int top : {10, 60, 110}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(view->at(14, top + 4), (Rgb{51, 51, 51})) << "a button's face";
        EXPECT_TRUE(view->anyIn(10, top, 180, top + 40, Rgb{230, 230, 230})) << "its label";
    }
    // The 200 x 150 picture drawn at its texture's 256 x 256 from (190, 10).
    EXPECT_TRUE(near(view->at(190 + 20 * 256 / 200, 10 + 20 * 256 / 150), Rgb{56, 106, 255}))
        << "sky";
    EXPECT_TRUE(near(view->at(190 + 60 * 256 / 200, 10 + 95 * 256 / 150), Rgb{200, 30, 30}))
        << "wall";
    EXPECT_TRUE(near(view->at(190 + 20 * 256 / 200, 10 + 135 * 256 / 150), Rgb{30, 150, 40}))
        << "ground";
    struct Line {
        int baseline;
        Rgb color;
    };
    for (const Line& line : {Line{300, {255, 178, 255}}, Line{330, {255, 255, 178}},
                             Line{368, {178, 255, 255}}, Line{406, {255, 178, 102}}}) {
        SCOPED_TRACE(line.baseline);
        EXPECT_TRUE(view->anyIn(10, line.baseline - 24, 450, line.baseline, line.color))
            << "a line of text in its colour";
    }
    EXPECT_EQ(view->at(185, 100), (Rgb{0, 0, 0})) << "nothing between the buttons and the picture";
}

} // namespace
} // namespace korvel::demo
