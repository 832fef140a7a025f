#pragma once

#include "../freetype/FontFiles.h"
#include "RootFixture.h"

#include "korvel/gui3d/Color.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// A Root on the shared window whose frames are shown and read back from the X server, as a
// user would see them.
namespace korvel::gui3d::testing {

using freetype::testing::FontPointer;
using Rgb = std::array<int, 3>;

constexpr Rgb Black{0, 0, 0};

inline Rgb rgbOf(const Color& color) {
    return {static_cast<int>(std::lround(color.red * 255.0f)),
            static_cast<int>(std::lround(color.green * 255.0f)),
            static_cast<int>(std::lround(color.blue * 255.0f))};
}

// Within one step of eight bits on each channel.
inline bool near(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1) {
            return false;
        }
    }
    return true;
}

// A 32-pixel bitmap font of solid blocks standing on the baseline, each advancing one pixel
// past its width: 'H' 9 x 12, 'W' 19 x 12, 'i' 1 x 12 and '.' 2 x 2.
inline freetype::testing::FontPointer blockFont32() {
    auto block = [](int code, int width, int height) {
        return freetype::testing::BitmapGlyph{
            code, width, height, std::vector<std::vector<int>>(height, std::vector<int>(width, 1))};
    };
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    return freetype::testing::loadBytes(
        freetype::testing::bitmapFont(
            1, 32, {block('H', 9, 12), block('W', 19, 12), block('i', 1, 12), block('.', 2, 2)}),
        request);
}

class ScreenTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available()) << "no X connection to read the screen";
        root = std::make_unique<Root>(window->rendering());
        screen = input.findTopLevel("gui3d");
        ASSERT_NE(screen, platform::testing::XWindow{}) << "the shared window is not on the screen";
    }

    void TearDown() override {
        root.reset();
        RootTest::TearDown();
    }

    // Adds a new view to the Root, which keeps the only reference.
    template <typename T>
    T* add(T* view) {
        root->addView(view);
        view->release();
        return view;
    }

    void show() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        root->draw();
        SwapBuffers(window->hdc);
        glFinish();
        input.sync();
        picture = input.capture(screen);
    }

    // A pixel of the window as the last show() left it on the screen.
    Rgb at(int x, int y) const { return picture.at(x, y); }

    // A one-pixel line on a pixel boundary lands on one side of it.
    bool eitherShows(int x0, int y0, int x1, int y1, const Rgb& rgb) const {
        return near(at(x0, y0), rgb) || near(at(x1, y1), rgb);
    }

    // Whether any pixel of the rectangle shows `rgb`.
    bool anyShows(int x, int y, int width, int height, const Rgb& rgb) const {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                if (near(at(column, row), rgb)) {
                    return true;
                }
            }
        }
        return false;
    }

    platform::testing::XInput input;
    platform::testing::XWindow screen{};
    platform::testing::Picture picture;
    std::unique_ptr<Root> root;
};

} // namespace korvel::gui3d::testing
