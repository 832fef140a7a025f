/*
 * Checks how text gets from a font to the screen: the font's atlas becomes a texture with a record
 * per glyph, the context's cache hands out that map, and views measure and draw with it. Views
 * here are tied straight to a context, without a Root, and a view fetches its map when it draws,
 * so getFontMap() is looked at after drawPlaced(). Expected numbers come from the block font's
 * known cells or from the outline font's own glyph metrics. Results are read back from OpenGL as
 * texels and pixels.
 */
#include "Gui3dTest.h"

#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/StringView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvel::gui3d {
namespace {

using testing::blockFont;
using testing::demoFont;
using testing::FontPointer;

// A string view in a context, as a Root would hold it.
class PlacedStringView : public StringView {
public:
    // Sets the inherited context pointer directly, which is all a view needs to draw here. The
    // context has to outlive the view.
    PlacedStringView(Context* in, const graphics::Rect& frame, const char* text)
        : StringView(frame, text) {
        context = in;
    }

    // Draws with the model-view matrix the Root loads for the view.
    void drawPlaced() {
        // The view draws relative to its own origin, so the translation has to come after begin()
        // and before draw(). Without it the glyphs would start at the window's corner.
        context->begin();
        glTranslatef(frame.x, frame.y, 0.0f);
        EXPECT_TRUE(draw());
        context->end();
    }
};

using Gui3dText = testing::Gui3dTest;

TEST_F(Gui3dText, GlyphRecordsPlaceCellsInTheTexturesPowerOfTwoSize) {
    FontPointer font = blockFont();
    const freetype::Font::Glyph& one = font->getGlyph('1');
    // The texture coordinates below rest on this atlas size and cell position, so the test stops
    // here if the layout differs.
    ASSERT_EQ(font->getAtlas().getWidth(), 256);
    ASSERT_EQ(font->getAtlas().getHeight(), 192);
    ASSERT_EQ(one.x, 16);
    ASSERT_EQ(one.y, 32);

    FontMap* map = context->fontCache.get(font.get());
    EXPECT_EQ(map->getClassName(), types::String("Object:FontMap"));
    EXPECT_EQ(map->getFont(), font.get());
    graphics3d::Texture2D* texture = map->getTexture();
    EXPECT_EQ(texture->width(), 256);
    // The atlas is 192 rows high and the texture 256, the next power of two. Coordinates are
    // divided by the texture's size: top is 32 / 256 = 0.125, where the atlas height would give
    // 0.1667.
    EXPECT_EQ(texture->height(), 256);
    const FontMap::Glyph& r = map->getGlyph('1');
    EXPECT_FLOAT_EQ(r.texLeft, 0.0625f);
    EXPECT_FLOAT_EQ(r.texTop, 0.125f);
    // The right edge adds the glyph's 15 pixels of width, not its advance of 16.
    EXPECT_FLOAT_EQ(r.texRight, 0.0625f + 15.0f / 256.0f);
    EXPECT_FLOAT_EQ(r.texBottom, 0.125f + 31.0f / 256.0f);
    EXPECT_EQ(r.advance, 16.0f);
    EXPECT_EQ(r.bearingY, 31.0f);
    EXPECT_EQ(r.bearingX, 0.0f);
    EXPECT_EQ(r.width, 15.0f);
    EXPECT_EQ(r.descent, 0.0f);

    // The atlas fills the texture's top-left part, row for row.
    std::vector<std::uint8_t> texels(256 * 256);
    glBindTexture(GL_TEXTURE_2D, texture->getTextureId());
    // With one byte a texel and no padding between rows, the image fills the buffer exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    graphics::Image& atlas = font->getAtlas();
    // The pointer is used between lock() and unlock(), so the rows are copied out for the
    // comparison.
    const std::uint8_t* pixels = atlas.lock();
    std::vector<std::uint8_t> atlasRows(pixels, pixels + 256 * 192);
    atlas.unlock();
    // Atlas and texture are equally wide, so the first 192 rows lie in both at the same offsets.
    EXPECT_EQ(std::vector<std::uint8_t>(texels.begin(), texels.begin() + 256 * 192), atlasRows);
}

TEST_F(Gui3dText, TheCacheKeepsOneMapPerFontObjectSharedByItsViews) {
    FontPointer lantern = demoFont("Lantern.ttf");
    // The same file loaded a second time is another font object, and the cache goes by object:
    // three views end up with two maps.
    FontPointer again = demoFont("Lantern.ttf");
    PlacedStringView first(context.get(), {10.0f, 30.0f, 40.0f, 10.0f}, "abc");
    PlacedStringView second(context.get(), {10.0f, 40.0f, 40.0f, 10.0f}, "ABC");
    PlacedStringView third(context.get(), {10.0f, 20.0f, 40.0f, 10.0f}, "123");
    first.setFont(lantern.get());
    second.setFont(lantern.get());
    third.setFont(again.get());
    first.drawPlaced();
    second.drawPlaced();
    third.drawPlaced();

    EXPECT_EQ(context->fontCache.count(), 2);
    ASSERT_NE(first.getFontMap(), nullptr);
    EXPECT_EQ(first.getFontMap(), second.getFontMap());
    EXPECT_EQ(first.getFontMap(), context->fontCache.get(lantern.get()));
    ASSERT_NE(third.getFontMap(), nullptr);
    EXPECT_NE(third.getFontMap(), first.getFontMap());
    EXPECT_NE(third.getFontMap()->getTexture()->getTextureId(),
              first.getFontMap()->getTexture()->getTextureId());
    // Asking for a font the cache already knows returned its map and added none.
    EXPECT_EQ(context->fontCache.count(), 2);

    // A new font drops the view's map, which the cache keeps for the other view.
    FontMap* shared = first.getFontMap();
    first.setFont(again.get());
    EXPECT_EQ(first.getFontMap(), nullptr);
    first.drawPlaced();
    EXPECT_EQ(first.getFontMap(), third.getFontMap());
    EXPECT_EQ(second.getFontMap(), shared);
}

TEST_F(Gui3dText, MeasurementSumsAdvancesAndTakesTheHighestAndLowestGlyph) {
    FontPointer blocks = blockFont();
    // measureText() uses the context's current map, so this has to be set before measuring.
    context->setFontMap(context->fontCache.get(blocks.get()));
    struct Case {
        const char* text;
        graphics::Rect box;
    };
    // Read as bytes, 0xC8 is 200; a seven-bit or signed lookup would find 'H' (0x48) or no
    // record at all.
    for (const Case& c :
         {Case{"", {0.0f, 0.0f, 0.0f, 0.0f}}, Case{"A", {0.0f, -10.0f, 7.0f, 10.0f}},
          Case{"AH", {0.0f, -10.0f, 13.0f, 10.0f}}, Case{"H", {0.0f, -6.0f, 6.0f, 6.0f}},
          Case{"\xC8", {0.0f, -7.0f, 10.0f, 7.0f}},
          Case{"H\xC8"
               "1",
               {0.0f, -31.0f, 32.0f, 31.0f}}}) {
        // The width adds up the advances and the height comes from the tallest glyph: "AH" gives 7
        // + 6 = 13 wide and 10 high, and the last case 6 + 10 + 16 = 32 wide and 31 high. y is the
        // top, negative because it lies above the baseline.
        graphics::Rect box = context->measureText(c.text, types::TextEncoding::Latin1);
        EXPECT_EQ(box.x, c.box.x) << '"' << c.text << '"';
        EXPECT_EQ(box.y, c.box.y) << '"' << c.text << '"';
        EXPECT_EQ(box.width, c.box.width) << '"' << c.text << '"';
        EXPECT_EQ(box.height, c.box.height) << '"' << c.text << '"';
    }

    // Glyphs of an outline font reach below the baseline, or lie wholly below or above it.
    FontPointer lantern = demoFont("Lantern.ttf");
    context->setFontMap(context->fontCache.get(lantern.get()));
    for (const char* text : {"A", "g", "_", "'", " ", "\xE9"}) {
        // The cast keeps 0xE9 at 233; as a signed char it would be a negative code.
        const freetype::Font::Glyph& g = lantern->getGlyph(static_cast<unsigned char>(text[0]));
        // Both parts stop at 0, so the box always reaches the baseline. A glyph 1 high with a
        // bearing of -2 would have a top of 0 and a descent of 3, making a box 3 high although its
        // ink is 1.
        float top = g.bearingY > 0.0f ? g.bearingY : 0.0f;
        float descent = float(g.height) - g.bearingY;
        descent = descent > 0.0f ? descent : 0.0f;
        graphics::Rect box = context->measureText(text, types::TextEncoding::Latin1);
        EXPECT_EQ(box.x, 0.0f) << text;
        EXPECT_EQ(box.y, -top) << text;
        EXPECT_EQ(box.width, g.advanceX) << text;
        EXPECT_EQ(box.height, top + descent) << text;
    }
    // As UTF-8 the same letter is two bytes.
    graphics::Rect latin = context->measureText("\xE9", types::TextEncoding::Latin1);
    // Without an encoding argument the text is read as UTF-8.
    graphics::Rect utf8 = context->measureText("\xC3\xA9");
    EXPECT_EQ(utf8.y, latin.y);
    EXPECT_EQ(utf8.width, latin.width);
    EXPECT_EQ(utf8.height, latin.height);
    // Measuring must not open a drawing batch.
    EXPECT_EQ(context->getBatch(), Context::BatchNone);
}

TEST_F(Gui3dText, AStringViewsGlyphsRiseAboveItsFrameInItsColour) {
    FontPointer blocks = blockFont();
    PlacedStringView view(context.get(), {10.0f, 30.0f, 40.0f, 10.0f}, "A\xC8");
    EXPECT_EQ(view.getClassName(), types::String("Object:Handler:View:StringView"));
    view.setFont(blocks.get());
    // The ink comes out as full 255, 0, 255 although the fourth component is 0.
    view.setColor({1.0f, 0.0f, 1.0f, 0.0f});
    view.setEncoding(types::TextEncoding::Latin1);
    view.drawPlaced();

    const std::array<int, 3> ink{255, 0, 255};
    const std::array<int, 3> none{0, 0, 0};
    struct Case {
        int x, y;
        std::array<int, 3> rgb;
    };
    // 'A' covers x 10 to 15 and y 20 to 29; code 200 follows at x 17 to 25, y 23 to 29.
    for (const Case& c :
         {Case{10, 20, ink}, Case{15, 29, ink}, Case{10, 30, none}, Case{10, 19, none},
          Case{9, 25, none}, Case{16, 25, none}, Case{17, 23, ink}, Case{25, 29, ink},
          Case{17, 22, none}, Case{26, 29, none}, Case{17, 30, none}}) {
        EXPECT_EQ(pixel(c.x, c.y), c.rgb) << c.x << ", " << c.y;
    }
    // Drawing has to leave blending and texturing switched off for whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dText, AStringViewWithoutAFontDrawsNothing) {
    FontPointer blocks = blockFont();
    PlacedStringView never(context.get(), {10.0f, 30.0f, 40.0f, 10.0f}, "AAAA");
    PlacedStringView dropped(context.get(), {10.0f, 40.0f, 40.0f, 10.0f}, "AAAA");
    dropped.setFont(blocks.get());
    // Drawn once with a font, so that there is a map for setFont(nullptr) to drop. The clear below
    // wipes this drawing before the views without a font take their turn.
    dropped.drawPlaced();
    ASSERT_NE(dropped.getFontMap(), nullptr);
    dropped.setFont(nullptr);
    EXPECT_EQ(dropped.getFontMap(), nullptr);

    glClear(GL_COLOR_BUFFER_BIT);
    never.setColor({1.0f, 1.0f, 1.0f, 1.0f});
    never.drawPlaced();
    dropped.drawPlaced();
    EXPECT_EQ(never.getFontMap(), nullptr);
    EXPECT_EQ(dropped.getFontMap(), nullptr);
    // Filled with 0xFF, so a read that delivered nothing would fail the check below instead of
    // passing as black. Alpha is left out of the sum.
    std::vector<std::uint8_t> frame(64 * 48 * 4, 0xFF);
    glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        ASSERT_EQ(frame[i] + frame[i + 1] + frame[i + 2], 0) << "pixel " << i / 4;
    }
}

} // namespace
} // namespace korvel::gui3d
