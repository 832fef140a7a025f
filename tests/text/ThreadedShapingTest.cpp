#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapeCache.h"
#include "korvel/text/Shaper.h"

#include "InstalledFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace korvel::text::testing {
namespace {

using ThreadedShapingTest = InstalledFontsTest;

// Everything one thread shapes with, found and opened on that thread.
ShapedLine shapeAlone(const std::string& text, int rounds) {
    auto locator = Ref<FontLocator>::adopt(new FontLocator());
    FontLocator::Location found = locator->locate("DejaVu Sans", "");
    auto face = Ref<Face>::adopt(new Face(found.path.c_str(), found.index, 20.0f));
    auto fonts = Ref<FontSet>::adopt(new FontSet(face.get(), locator.get()));
    auto shaper = Ref<Shaper>::adopt(new Shaper(fonts.get()));
    auto cache = Ref<ShapeCache>::adopt(new ShapeCache(shaper.get(), 1));
    ShapedLine line;
    for (int round = 0; round < rounds; ++round) {
        // Alternating texts make every request shape again.
        cache->get(round % 2 == 0 ? "AV To" : text);
        shaper->shape(text, types::TextEncoding::Utf8, Direction::Auto, line);
    }
    return line;
}

// Faces have FreeType libraries of their own and locators fontconfig configurations of
// their own, so threads that each hold theirs shape at the same time as one thread alone.
TEST_F(ThreadedShapingTest, ThreadsWithFacesOfTheirOwnShapeAsOneThreadAlone) {
    if (!open("DejaVu Sans", dejavu)) {
        return;
    }
    const std::string text = "Korvel \u4E2D\u6587 \u041F\u0440\u0438\u0432\u0435\u0442 "
                             "\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD e\u0301";
    const ShapedLine expected = shapeAlone(text, 1);
    std::vector<ShapedLine> results(4);
    std::vector<std::thread> threads;
    for (ShapedLine& result : results) {
        threads.emplace_back([&text, &result] { result = shapeAlone(text, 20); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const ShapedLine& result : results) {
        ASSERT_EQ(result.glyphs.size(), expected.glyphs.size());
        for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
            EXPECT_EQ(result.glyphs[i].glyph, expected.glyphs[i].glyph);
            EXPECT_EQ(result.glyphs[i].x, expected.glyphs[i].x);
        }
    }
}

} // namespace
} // namespace korvel::text::testing
