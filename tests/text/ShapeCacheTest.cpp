/*
 * Checks that a ShapeCache returns the line its Shaper would produce, and when it shapes again
 * instead of reusing one. The fixture keeps the shaper beneath the cache, so a cached line can be
 * compared with one shaped directly. The tests read getShapedCount to tell a hit from a miss, and
 * getCount to see how many lines are held.
 */
#include "korvel/text/ShapeCache.h"
#include "korvel/freetype/FreetypeException.h"

#include "CountingAllocation.h"
#include "InstalledFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::text::testing {
namespace {

class ShapeCacheTest : public InstalledFontsTest {
protected:
    // A cache over DejaVu Sans, or nothing once the test has been skipped or failed.
    Ref<ShapeCache> cache(std::size_t capacity = 512) {
        Ref<Face> face = open("DejaVu Sans", dejavu);
        if (!face) {
            return {};
        }
        // Kept in the fixture so that expectSame can shape with it directly, which leaves the
        // cache's count of shaped lines alone.
        shaper = shaperFor(*face);
        return Ref<ShapeCache>::adopt(new ShapeCache(shaper.get(), capacity));
    }

    void expectSame(const ShapedLine& cached, const std::string& text) {
        ShapedLine fresh = shape(*shaper, text);
        ASSERT_EQ(cached.glyphs.size(), fresh.glyphs.size()) << text;
        for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
            EXPECT_EQ(cached.glyphs[i].glyph, fresh.glyphs[i].glyph) << text;
            EXPECT_EQ(cached.glyphs[i].x, fresh.glyphs[i].x) << text;
        }
        EXPECT_EQ(cached.width, fresh.width) << text;
    }

    Ref<Shaper> shaper;
};

TEST_F(ShapeCacheTest, ASteadyFrameShapesNothingAndAllocatesNothing) {
    Ref<ShapeCache> lines = cache();
    if (!lines) {
        return;
    }
    const std::string texts[] = {"Korvel", "\u0645\u0631\u062D\u0628\u0627 abc",
                                 "\u4E2D\u6587 and \u041F\u0440\u0438\u0432\u0435\u0442"};
    // Addresses, not copies: a hit must return the very same line object.
    const ShapedLine* first[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = &lines->get(texts[i]);
        expectSame(*first[i], texts[i]);
    }
    EXPECT_EQ(lines->getShapedCount(), 3u);
    // Taken after the first round, which may allocate. The loop below must not allocate at all, so
    // the texts are strings made beforehand.
    const std::uint64_t before = korvel::testing::heapAllocations();
    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(&lines->get(texts[i]), first[i]);
        }
    }
    EXPECT_EQ(korvel::testing::heapAllocations(), before);
    EXPECT_EQ(lines->getShapedCount(), 3u);
}

TEST_F(ShapeCacheTest, EncodingAndDirectionArePartOfTheKey) {
    Ref<ShapeCache> lines = cache();
    if (!lines) {
        return;
    }
    const std::string text = "caf\xC3\xA9";
    const ShapedLine& utf8 = lines->get(text);
    const ShapedLine& bytes = lines->get(text, types::TextEncoding::Latin1);
    const ShapedLine& leftToRight =
        lines->get(text, types::TextEncoding::Utf8, Direction::LeftToRight);
    const ShapedLine& rightToLeft =
        lines->get(text, types::TextEncoding::Utf8, Direction::RightToLeft);
    EXPECT_EQ(lines->getCount(), 4u);
    // The text is five bytes. Read as UTF-8 the last two are one character, giving four glyphs;
    // read as Latin-1 each byte is a character, giving five.
    EXPECT_EQ(utf8.glyphs.size() + 1, bytes.glyphs.size());
    EXPECT_FALSE(leftToRight.rightToLeft);
    EXPECT_TRUE(rightToLeft.rightToLeft);
    EXPECT_EQ(&lines->get(text), &utf8);
}

TEST_F(ShapeCacheTest, TheLeastRecentlyUsedTextMakesRoom) {
    Ref<ShapeCache> lines = cache(2);
    if (!lines) {
        return;
    }
    // With room for two, asking for "one" again leaves "two" the oldest, so the third text
    // replaces "two". "one" is then still a hit at three shapings, and "two" has to be shaped a
    // fourth time.
    lines->get("one");
    lines->get("two");
    lines->get("one");
    expectSame(lines->get("three, which is longer than both"), "three, which is longer than both");
    EXPECT_EQ(lines->getCount(), 2u);
    EXPECT_EQ(lines->getShapedCount(), 3u);
    lines->get("one");
    EXPECT_EQ(lines->getShapedCount(), 3u);
    expectSame(lines->get("two"), "two");
    EXPECT_EQ(lines->getShapedCount(), 4u);
    EXPECT_EQ(lines->getCount(), 2u);
}

TEST_F(ShapeCacheTest, AFailedShapingKeepsNothing) {
    Ref<ShapeCache> lines = cache(1);
    if (!lines) {
        return;
    }
    lines->get("kept");
    const std::string overlong(Shaper::maximumLength + 1, 'a');
    // A second attempt shows that the first left no entry behind, which would be returned instead
    // of throwing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(lines->get(overlong), freetype::FormatException);
    }
    // Zero, not one: the failed request had already taken the only place from "kept", which the
    // next line shapes anew.
    EXPECT_EQ(lines->getCount(), 0u);
    expectSame(lines->get("kept"), "kept");
}

} // namespace
} // namespace korvel::text::testing
