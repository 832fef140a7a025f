#include "RootFixture.h"

#include "korvel/gui3d/Context.h"

#include <array>
#include <vector>

namespace korvel::gui3d {
namespace {

using testing::RootWindow;

// Fills far beyond its frame, so only the scissor bounds what it covers.
class FloodView : public View {
public:
    explicit FloodView(const Color& ink) : View({0.0f, 0.0f, 10.0f, 10.0f}), ink(ink) {}

    bool draw() override {
        glColor3f(ink.red, ink.green, ink.blue);
        context->fillRect({-1000.0f, -1000.0f, 3000.0f, 3000.0f});
        return true;
    }

private:
    Color ink;
};

// Its background floods the whole frame buffer as well.
class FloodRoot : public Root {
public:
    using Root::Root;

    bool drawBackground() override {
        glColor3f(0.0f, 0.0f, 1.0f);
        getContext().fillRect({-1000.0f, -1000.0f, 3000.0f, 3000.0f});
        return true;
    }
};

using RootDrawTest = testing::RootTest;

// A Root covers the top-left part of the window its size gives, whatever its views and its
// background draw, and leaves the rest of the frame buffer as it was.
TEST_F(RootDrawTest, TheScissorKeepsDrawingInsideTheRootsArea) {
    graphics3d::FrameBuffer& frameBuffer = window->rendering()->frameBuffer;
    struct Case {
        int width, height;
    };
    for (const Case& area : {Case{RootWindow::Width, RootWindow::Height}, Case{160, 120},
                             Case{RootWindow::Width, 50}, Case{1, 1}}) {
        // The Root takes its size from the record, which is then read from the window again.
        // The record keeps the size it last read while the window is set back without it.
        frameBuffer.setSize(area.width, area.height);
        SetWindowPos(window->hwnd, nullptr, 0, 0, RootWindow::Width, RootWindow::Height,
                     SWP_NOMOVE | SWP_NOZORDER);
        {
            FloodRoot root(window->rendering());
            frameBuffer.refreshSize();
            ASSERT_EQ(frameBuffer.getWidth(), RootWindow::Width);
            auto* view = new FloodView({1.0f, 0.0f, 0.0f, 0.0f});
            root.addView(view);
            view->release();

            glViewport(0, 0, RootWindow::Width, RootWindow::Height);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            root.draw();
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        }
        std::vector<std::array<unsigned char, 4>> frame(RootWindow::Width * RootWindow::Height);
        glReadPixels(0, 0, RootWindow::Width, RootWindow::Height, GL_RGBA, GL_UNSIGNED_BYTE,
                     frame.data());
        int outside = 0;
        int missed = 0;
        for (int y = 0; y < RootWindow::Height; ++y) {
            for (int x = 0; x < RootWindow::Width; ++x) {
                // Rows of the read-back start at the bottom of the window.
                const std::array<unsigned char, 4>& p = frame[static_cast<std::size_t>(
                    (RootWindow::Height - 1 - y) * RootWindow::Width + x)];
                bool inside = x < area.width && y < area.height;
                bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
                bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                missed += inside && !red ? 1 : 0;
                outside += !inside && !black ? 1 : 0;
            }
        }
        EXPECT_EQ(missed, 0) << area.width << " x " << area.height;
        EXPECT_EQ(outside, 0) << area.width << " x " << area.height;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace korvel::gui3d
