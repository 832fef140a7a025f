/*
 * Renders single glyphs through a Face and compares them, metrics first and then pixel by pixel,
 * with the cells that FontFactory drew into a font atlas from the same file. Both paths must
 * therefore use the same file and the same size.
 */
#include "korvel/text/GlyphImage.h"
#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/io/SystemFile.h"
#include "korvel/text/Face.h"

#include "InstalledFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::text::testing {
namespace {

using GlyphImageTest = InstalledFontsTest;

// A shaped glyph rendered from its face looks as the same glyph does in the font's atlas.
TEST_F(GlyphImageTest, RenderedGlyphsMatchTheFontAtlas) {
    Ref<Face> face = open("DejaVu Sans", dejavu);
    if (!face) {
        return;
    }
    freetype::Descriptor request;
    // Has to equal the default size of open, 32, or the two bitmaps would differ.
    request.size = {32.0f, 32.0f};
    auto file = Ref<io::SystemFile>::adopt(
        io::SystemFile::open(face->getPath().c_str(), io::SystemFile::Read));
    auto font = Ref<freetype::Font>::adopt(freetype::FontFactory::loadFont(request, *file));
    graphics::Image& atlas = font->getAtlas();
    const std::uint8_t* pixels = atlas.lock();
    GlyphImage image;
    for (char code : std::string("AVTog@%~")) {
        const freetype::Font::Glyph& cell = font->getGlyph(static_cast<unsigned char>(code));
        ASSERT_TRUE(face->render(face->getGlyph(static_cast<char32_t>(code)), image)) << code;
        // Equal dimensions are asserted first because the loops below index both buffers by the
        // cell's width and height.
        ASSERT_EQ(image.width, cell.width) << code;
        ASSERT_EQ(image.height, cell.height) << code;
        EXPECT_EQ(image.advance, cell.advanceX) << code;
        EXPECT_EQ(image.bearingX, cell.bearingX) << code;
        EXPECT_EQ(image.bearingY, cell.bearingY) << code;
        int different = 0;
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                // The image's rows are packed, the atlas's are getRowBytes apart. For a cell 8
                // wide at (10, 3) and 256-byte rows, pixel (2, 1) is coverage 10 and atlas byte
                // 1036.
                different += image.coverage[std::size_t(y * image.width + x)] !=
                             pixels[std::size_t((cell.y + y) * atlas.getRowBytes() + cell.x + x)];
            }
        }
        EXPECT_EQ(different, 0) << code;
    }
    atlas.unlock();
    // A glyph beyond the face's renders nothing and leaves nothing of the last one.
    EXPECT_FALSE(face->render(1u << 20, image));
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.coverage.empty());
}

} // namespace
} // namespace korvel::text::testing
