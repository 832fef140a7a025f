#pragma once

#include "../freetype/FontFiles.h"
#include "../graphics3d/GlTest.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Context.h"

#include <array>
#include <memory>
#include <vector>

// A GL window of 64 x 48 pixels with a 3D GUI context on its rendering context, and the
// fonts the drawing tests write with.
namespace korvel::gui3d::testing {

using freetype::testing::FontPointer;

inline freetype::Descriptor request(float size) {
    freetype::Descriptor descriptor;
    descriptor.size = {size, size};
    return descriptor;
}

inline freetype::testing::BitmapGlyph solidGlyph(int code, int width, int height) {
    return {code, width, height, std::vector<std::vector<int>>(height, std::vector<int>(width, 1))};
}

// A bitmap font of 82 cells of 16 x 32 pixels (six rows, a 256 x 256 texture) whose glyphs
// are solid blocks standing on the baseline, each advancing one pixel past its width: '1'
// (cell 17, at 16, 32) is 15 x 31, 'A' 6 x 10, 'H' 5 x 6 and code 200 9 x 7; the other
// codes from 33 to 112 are 3 x 4.
inline FontPointer blockFont() {
    std::vector<freetype::testing::BitmapGlyph> glyphs;
    for (int code = 33; code <= 112; ++code) {
        switch (code) {
        case '1':
            glyphs.push_back(solidGlyph(code, 15, 31));
            break;
        case 'A':
            glyphs.push_back(solidGlyph(code, 6, 10));
            break;
        case 'H':
            glyphs.push_back(solidGlyph(code, 5, 6));
            break;
        default:
            glyphs.push_back(solidGlyph(code, 3, 4));
        }
    }
    glyphs.push_back(solidGlyph(200, 9, 7));
    return freetype::testing::loadBytes(freetype::testing::bitmapFont(1, 31, glyphs),
                                        request(31.0f));
}

inline FontPointer demoFont(const char* file) {
    return freetype::testing::load(freetype::testing::demoFont(file), request(32.0f));
}

class Gui3dTest : public graphics3d::testing::GlTest {
protected:
    static constexpr int width = 64;
    static constexpr int height = 48;

    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        rendering = graphics3d::Context::current();
        context = std::make_unique<Context>(rendering);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override {
        context.reset();
        GlTest::TearDown();
    }

    // Red, green and blue of a pixel of the frame, counted from its top-left corner.
    static std::array<int, 3> pixel(int x, int y) {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2]};
    }

    graphics3d::Context* rendering = nullptr;
    std::unique_ptr<Context> context;
};

} // namespace korvel::gui3d::testing
