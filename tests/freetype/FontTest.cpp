/*
 * Compares fonts loaded through FontFactory with FreeType's own rendering of the same file, or
 * with bitmap fonts whose pixels are known beforehand. A typical test loads a font for a request,
 * copies its atlas out with atlasBytes, and holds the glyph records and cell pixels against a
 * PlainFace. That comparison only means something if both sides get the same file, pixel size and
 * encoding. Other tests load damaged, truncated, shrinking or oversized input and expect a
 * particular exception or a partly empty atlas.
 */
#include "FontFiles.h"
#include "TestEnvironment.h"

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/io/SystemFile.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvel::freetype {
namespace {

using testing::bitmapFont;
using testing::BitmapGlyph;
using testing::countingGlyph;
using testing::demoFont;
using testing::FilePointer;
using testing::FontPointer;
using testing::load;
using testing::loadBytes;
using testing::readBytes;
using testing::TemporaryDirectory;
using testing::withBrokenGlyph;

// The size is stored as given, fractions included, and fills both dimensions, so truncation to
// whole pixels is left to the loader under test.
Descriptor request(float size, std::int32_t encoding = 0) {
    Descriptor descriptor;
    descriptor.size = {size, size};
    descriptor.encoding = encoding;
    return descriptor;
}

// Copies the atlas while it is locked, so the result stays usable after unlock. The copy covers
// whole rows of getRowBytes bytes, so offsets into it must use that stride and not the width.
std::vector<std::uint8_t> atlasBytes(Font& font) {
    graphics::Image& atlas = font.getAtlas();
    std::uint8_t* pixels = atlas.lock();
    std::vector<std::uint8_t> bytes(pixels,
                                    pixels + std::size_t(atlas.getRowBytes()) * atlas.getHeight());
    atlas.unlock();
    return bytes;
}

// Takes one byte per pixel. With 336 bytes in a row, x 21 and y 2 give offset 2 * 336 + 21 = 693.
// The bytes must have been copied from the same font's atlas.
std::uint8_t pixel(const std::vector<std::uint8_t>& bytes, const Font& font, int x, int y) {
    return bytes[std::size_t(y) * font.getAtlas().getRowBytes() + x];
}

// The same face opened by FreeType directly, as an independent account of its glyphs.
class PlainFace {
public:
    // Only the encoding identifier is compared, not the platform, and the first match wins.
    // Without a match the face keeps the character map FreeType chose when opening it.
    PlainFace(const std::filesystem::path& path, int pixels, std::int32_t encoding) {
        FT_Init_FreeType(&library);
        EXPECT_EQ(FT_New_Face(library, path.string().c_str(), 0, &face), 0);
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding_id == encoding) {
                FT_Set_Charmap(face, face->charmaps[i]);
                break;
            }
        }
        FT_Set_Pixel_Sizes(face, pixels, pixels);
    }
    // The face goes first, because FT_Done_FreeType also destroys the faces that still belong to
    // the library.
    ~PlainFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // Gives 0 for a code the character map lacks; several codes may give the same glyph.
    FT_UInt glyph(int code) const { return FT_Get_Char_Index(face, code); }
    // All codes without a glyph collapse into the single entry 0, so the size of the set is the
    // number of atlas cells to expect.
    std::set<FT_UInt> distinctGlyphs() const {
        std::set<FT_UInt> glyphs;
        for (int code = 0; code < Font::codeCount; ++code) {
            glyphs.insert(glyph(code));
        }
        return glyphs;
    }
    // The slot belongs to the face and is overwritten by the next load, so a caller must finish
    // with one result before rendering another code. The check is an EXPECT because ASSERT macros
    // cannot be used in a function that returns a value.
    FT_GlyphSlot render(int code) const {
        EXPECT_EQ(FT_Load_Glyph(face, glyph(code), FT_LOAD_RENDER), 0);
        return face->glyph;
    }
    // FreeType's own reading of a rendered bitmap: one grey level per pixel, rows top-down.
    std::vector<std::vector<int>> levels(int code) const {
        FT_Bitmap converted;
        // FT_Bitmap_Convert manages the target's buffer itself, so the target has to be
        // initialised before it is passed in.
        FT_Bitmap_Init(&converted);
        // Values are not stretched to 0 .. 255: a 2-bit pixel stays 0 .. 3, which lets the result
        // be compared directly with BitmapGlyph::pixels. The alignment of 1 leaves the rows
        // unpadded.
        EXPECT_EQ(FT_Bitmap_Convert(library, &render(code)->bitmap, &converted, 1), 0);
        std::vector<std::vector<int>> rows;
        for (unsigned int y = 0; y < converted.rows; ++y) {
            const unsigned char* row = converted.buffer + std::size_t(y) * converted.pitch;
            rows.emplace_back(row, row + converted.width);
        }
        // The rows were copied into vectors above, so they outlive the converted buffer.
        FT_Bitmap_Done(library, &converted);
        return rows;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// The grid every loaded font must satisfy: 16 columns of equal cells, one per distinct
// glyph, each holding its bitmap, and coverage only inside glyph bitmaps.
void expectAtlasLayout(Font& font, const PlainFace& plain) {
    std::set<FT_UInt> glyphs = plain.distinctGlyphs();
    const graphics::Image& atlas = font.getAtlas();
    // Rounds up to whole rows: 4 glyphs give 19 / 16 = 1 row, 97 give 112 / 16 = 7.
    int rows = int(glyphs.size() + 15) / 16;
    // These two are assertions because the cell size derived below is meaningless if the atlas
    // does not divide evenly.
    ASSERT_EQ(atlas.getWidth() % 16, 0);
    ASSERT_EQ(atlas.getHeight() % rows, 0);
    int cellWidth = atlas.getWidth() / 16;
    int cellHeight = atlas.getHeight() / rows;

    std::vector<std::uint8_t> bytes = atlasBytes(font);
    std::vector<bool> covered(bytes.size(), false);
    std::map<FT_UInt, std::pair<int, int>> cellOfGlyph;
    std::set<std::pair<int, int>> cellsInUse;
    for (int code = 0; code < Font::codeCount; ++code) {
        const Font::Glyph& glyph = font.getGlyph(code);
        // A glyph that failed to load has a zero record, whose position would be mistaken for the
        // first cell. A blank glyph that still advances, such as a space, is checked like the
        // others.
        if (glyph.advanceX == 0 && glyph.width == 0 && glyph.x == 0 && glyph.y == 0) {
            continue;
        }
        EXPECT_EQ(glyph.x % cellWidth, 0) << code;
        EXPECT_EQ(glyph.y % cellHeight, 0) << code;
        // Strictly less, so at least one column and one row of each cell stay free between
        // neighbouring bitmaps.
        EXPECT_LT(glyph.width, cellWidth) << code;
        EXPECT_LT(glyph.height, cellHeight) << code;
        EXPECT_LT(glyph.y, atlas.getHeight()) << code;
        std::pair<int, int> cell{glyph.x, glyph.y};
        // emplace leaves an existing entry alone, so later codes of the same glyph are compared
        // with the cell recorded for its first code.
        auto [known, added] = cellOfGlyph.emplace(plain.glyph(code), cell);
        EXPECT_EQ(known->second, cell) << "code " << code << " left its glyph's cell";
        // Only the first code of a glyph claims the cell; a failed insert then means that a
        // different glyph already holds it.
        if (added) {
            EXPECT_TRUE(cellsInUse.insert(cell).second) << "two glyphs share a cell at " << code;
        }
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                covered[std::size_t(glyph.y + y) * atlas.getRowBytes() + glyph.x + x] = true;
            }
        }
    }
    std::size_t strays = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each comparison adds 0 or 1, so one summary failure replaces a message per pixel.
        strays += !covered[i] && bytes[i] != 0;
        inked += bytes[i] != 0;
    }
    EXPECT_EQ(strays, 0u) << "coverage outside every glyph bitmap";
    // Without this an entirely blank atlas would pass the stray check.
    EXPECT_GT(inked, 0u);
}

const char* const demoFonts[] = {"AccidentalPresidency.otf", "Larson.ttf", "Acquaintance.otf",
                                 "JFJungleRock.otf", "Lantern.ttf"};

class DemonstrationFont : public ::testing::TestWithParam<const char*> {};

TEST_P(DemonstrationFont, AtlasHasOneCellPerDistinctGlyphInSixteenColumns) {
    // The same identifier goes to the loader and to PlainFace, so both choose their character map
    // by the same number.
    for (std::int32_t encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        FontPointer font = load(demoFont(GetParam()), request(32.0f, encoding));
        PlainFace plain(demoFont(GetParam()), 32, encoding);
        expectAtlasLayout(*font, plain);
    }
}

// Every code, at small, common and large sizes: the record and the cell's pixels are what
// FreeType renders for it, at full size.
TEST_P(DemonstrationFont, GlyphsAreWhatFreetypeRenders) {
    for (int size : {9, 32, 77}) {
        FontPointer font = load(demoFont(GetParam()), request(float(size), 1));
        PlainFace plain(demoFont(GetParam()), size, 1);
        std::vector<std::uint8_t> bytes = atlasBytes(*font);
        for (int code = 0; code < Font::codeCount; ++code) {
            SCOPED_TRACE(std::to_string(size) + " px, code " + std::to_string(code));
            // Stays valid for the whole loop body, as nothing else is rendered on this face until
            // the next code.
            FT_GlyphSlot slot = plain.render(code);
            const FT_Bitmap& bitmap = slot->bitmap;
            const Font::Glyph& glyph = font->getGlyph(code);
            // Width and height must match before the pixel loops below, which use the record's
            // size to index FreeType's bitmap.
            ASSERT_EQ(glyph.width, int(bitmap.width));
            ASSERT_EQ(glyph.height, int(bitmap.rows));
            // FreeType's metrics are in 64ths of a pixel: 672 becomes 10.5. Dividing by a power of
            // two loses nothing here, so exact comparison is fine.
            EXPECT_EQ(glyph.advanceX, slot->metrics.horiAdvance / 64.0f);
            EXPECT_EQ(glyph.advanceY, slot->metrics.vertAdvance / 64.0f);
            EXPECT_EQ(glyph.bearingX, slot->metrics.horiBearingX / 64.0f);
            EXPECT_EQ(glyph.bearingY, slot->metrics.horiBearingY / 64.0f);
            // The loop below reads one byte per pixel, which holds for this mode only.
            ASSERT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_GRAY);
            int mismatches = 0;
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    int level = bitmap.buffer[y * bitmap.pitch + x];
                    // With 256 grey levels the integer division rounds down: 255 becomes 255 * 255
                    // / 256 = 254, and 128 becomes 127.
                    mismatches += pixel(bytes, *font, glyph.x + x, glyph.y + y) !=
                                  level * 255 / int(bitmap.num_grays);
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Font, DemonstrationFont, ::testing::ValuesIn(demoFonts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a dot, so Larson.ttf becomes Larson.
                             // Names must also be unique, so two files differing only in extension
                             // would clash.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(Font, CodesWithoutAGlyphShareTheCellOfGlyphZero) {
    FontPointer font = load(demoFont("Lantern.ttf"), request(32.0f, 1));
    PlainFace plain(demoFont("Lantern.ttf"), 32, 1);
    // The test relies on code 1 having no glyph in this font; its cell then serves as the
    // reference for all other such codes.
    ASSERT_EQ(plain.glyph(1), 0u);
    const Font::Glyph& first = font->getGlyph(1);
    for (int code = 0; code < Font::codeCount; ++code) {
        if (plain.glyph(code) == 0) {
            EXPECT_EQ(font->getGlyph(code).x, first.x) << code;
            EXPECT_EQ(font->getGlyph(code).y, first.y) << code;
        }
    }
}

TEST(Font, DescriptorHoldsTheFacesNamesTheRequestedSizeAndTheEncodingInUse) {
    // Lantern has character maps with the encoding identifiers 3, 0 and 1.
    const std::pair<std::int32_t, std::int32_t> encodings[] = {{0, 0}, {1, 1}, {3, 3}, {77, 0}};
    // Each pair is the identifier asked for and the one expected in use. No map has 77, so the
    // font falls back to 0.
    for (auto [requested, selected] : encodings) {
        Descriptor wanted = request(24.5f, requested);
        // Family and style deliberately differ from the face's own, to show that the descriptor
        // reports the names in the file and not those requested.
        wanted.family = "lantern";
        wanted.style = "Bold";
        FontPointer font = load(demoFont("Lantern.ttf"), wanted);
        EXPECT_EQ(font->getDescriptor().encoding, selected) << requested;
        EXPECT_STREQ(font->getDescriptor().family.c_str(), "Lantern");
        EXPECT_STREQ(font->getDescriptor().style.c_str(), "Regular");
        EXPECT_STREQ(font->getName().c_str(), "Lantern Regular");
        EXPECT_EQ(font->getDescriptor().size.width, 24.5f);
    }
}

TEST(Font, SizesAreTruncatedToWholePixels) {
    FontPointer whole = load(demoFont("Larson.ttf"), request(32.0f));
    FontPointer fraction = load(demoFont("Larson.ttf"), request(32.9f));
    FontPointer larger = load(demoFont("Larson.ttf"), request(33.0f));
    // The descriptor keeps 32.9 although the glyphs are rendered at 32 pixels.
    EXPECT_EQ(fraction->getDescriptor().size.height, 32.9f);
    EXPECT_EQ(atlasBytes(*whole), atlasBytes(*fraction));
    EXPECT_EQ(std::memcmp(&whole->getGlyph('A'), &fraction->getGlyph('A'), sizeof(Font::Glyph)), 0);
    // Shows that one whole pixel more does change the glyph, so the equalities above are not
    // trivial.
    EXPECT_NE(whole->getGlyph('A').height, larger->getGlyph('A').height);
}

TEST(Font, SizesThatAreNoPixelCountStillGiveAFont) {
    // Zero, a negative size, a fraction that truncates to zero, and a value that is no number at
    // all.
    for (float size : {0.0f, -40.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        FontPointer font = load(demoFont("Lantern.ttf"), request(size));
        EXPECT_GT(font->getAtlas().getWidth(), 0) << size;
    }
}

TEST(Font, AnAtlasTooLargeForATextureIsRefused) {
    try {
        // The returned font is dropped at once; the next line is reached only if nothing was
        // thrown.
        load(demoFont("Lantern.ttf"), request(20000.0f));
        ADD_FAILURE() << "no exception";
    } catch (const FormatException& error) {
        EXPECT_STREQ(error.toString().c_str(),
                     "the font's glyphs are too large for a texture atlas");
    }
}

TEST(Font, AGlyphThatFailsToLoadHasAZeroRecordAndAnEmptyCell) {
    std::string original = readBytes(demoFont("Lantern.ttf"));
    PlainFace plain(demoFont("Lantern.ttf"), 32, 1);
    FontPointer intact = loadBytes(original, request(32.0f, 1));
    // The index is looked up in encoding 1, the one both fonts are loaded with; another map could
    // lead to a different glyph being broken.
    FontPointer broken = loadBytes(withBrokenGlyph(original, plain.glyph('B')), request(32.0f, 1));

    Font::Glyph zero;
    EXPECT_EQ(std::memcmp(&broken->getGlyph('B'), &zero, sizeof zero), 0);
    // The neighbours, another letter and code 0 must keep their records, cell positions included,
    // so the failed glyph still takes up its place in the grid.
    for (int code : {int('A'), int('C'), int('b'), 0}) {
        EXPECT_EQ(std::memcmp(&broken->getGlyph(code), &intact->getGlyph(code), sizeof zero), 0);
    }
    // Only the pixels of the broken glyph's cell are gone.
    std::vector<std::uint8_t> expected = atlasBytes(*intact);
    // The position has to come from the intact font, since the broken one's record is zero.
    const Font::Glyph& b = intact->getGlyph('B');
    for (int y = b.y; y < b.y + b.height; ++y) {
        for (int x = b.x; x < b.x + b.width; ++x) {
            expected[std::size_t(y) * intact->getAtlas().getRowBytes() + x] = 0;
        }
    }
    EXPECT_EQ(atlasBytes(*broken), expected);
}

struct DamagedFile {
    const char* name;
    std::string bytes;
};

std::vector<DamagedFile> unreadableFiles() {
    std::string larson = readBytes(demoFont("Larson.ttf"));
    std::string noise(8192, '\0');
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    // Four genuine leading bytes make the file look like a TrueType font, so the noise is met in
    // the table directory.
    std::string sfntNoise = larson.substr(0, 4) + noise;
    // The PNG header is built with an explicit length of 16 because it contains zero bytes, at
    // which a plain C string would end.
    return {
        {"empty", ""},
        {"header only", larson.substr(0, 12)},
        {"cut in the table directory", larson.substr(0, 100)},
        {"random bytes", noise},
        {"random bytes after a TrueType tag", sfntNoise},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + noise.substr(0, 200)},
    };
}

TEST(Font, FilesThatAreNoFontsGiveFreetypeException) {
    for (const DamagedFile& file : unreadableFiles()) {
        try {
            loadBytes(file.bytes, request(32.0f));
            ADD_FAILURE() << file.name << ": no exception";
        } catch (const FreetypeException& error) {
            EXPECT_STREQ(error.toString().c_str(), "FreeType cannot read a font from the file")
                << file.name;
        }
    }
}

// Cut short anywhere, a font either fails as a whole or keeps a sound atlas.
TEST(Font, TruncatedFontsFailOrLoadButNeverCrash) {
    for (const char* name : {"Larson.ttf", "JFJungleRock.otf"}) {
        std::string bytes = readBytes(demoFont(name));
        // The step gives at most 23 cuts, starting from an empty file: 23000 bytes give steps of
        // 1001 and a last cut at 22022. The complete font is never among them.
        for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 23 + 1) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            try {
                FontPointer font = loadBytes(bytes.substr(0, cut), request(24.0f));
                EXPECT_EQ(font->getAtlas().getWidth() % 16, 0);
                // Copying the atlas reads all of its bytes, which exercises the pixel buffer and
                // not just its reported size.
                atlasBytes(*font);
            } catch (const FreetypeException&) {
            }
        }
    }
}

// Large files are read piecewise rather than whole; the result is the same.
TEST(Font, AFontFileOfManyMegabytesLoadsTheSame) {
    std::string larson = readBytes(demoFont("Larson.ttf"));
    FontPointer plain = loadBytes(larson, request(32.0f));
    // Appends 6 * 2^20 = 6291456 zero bytes. They come after the font's tables, so the offsets in
    // the table directory still hold.
    FontPointer padded = loadBytes(larson + std::string(6 << 20, '\0'), request(32.0f));
    EXPECT_EQ(atlasBytes(*plain), atlasBytes(*padded));
    for (int code = 0; code < Font::codeCount; ++code) {
        EXPECT_EQ(std::memcmp(&plain->getGlyph(code), &padded->getGlyph(code), sizeof(Font::Glyph)),
                  0)
            << code;
    }
}

TEST(Font, AFileShrinkingUnderTheReaderGivesFreetypeException) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows lets no one cut a file that a reader holds without sharing it";
    }
    TemporaryDirectory directory;
    std::filesystem::copy_file(demoFont("Larson.ttf"), directory / "font.ttf");
    FilePointer file(
        io::SystemFile::open((directory / "font.ttf").string().c_str(), io::SystemFile::Read));
    // The file is already open at this point, so the failure has to arise from reading it and not
    // from opening it.
    std::filesystem::resize_file(directory / "font.ttf", 0);
    EXPECT_THROW(FontFactory::loadFont(request(32.0f), *file), FreetypeException);
}

TEST(Font, LoadsFromSeveralThreadsAtOnce) {
    TemporaryDirectory directory;
    const char* fonts[] = {"Larson.ttf", "Lantern.ttf", "Acquaintance.otf", "JFJungleRock.otf"};
    std::vector<std::vector<std::uint8_t>> expected;
    for (const char* font : fonts) {
        std::filesystem::copy_file(demoFont(font), directory / font);
        // The expected atlases are made one after another before any thread starts.
        expected.push_back(atlasBytes(*load(directory / font, request(20.0f))));
    }
    // One int per thread, so the threads write to separate elements and need no lock.
    std::vector<int> matches(std::size(fonts), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(fonts); ++i) {
        // The index is captured by value because the loop moves on while the thread runs; what is
        // captured by reference outlives the joins below.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                FontPointer font = load(directory / fonts[i], request(20.0f));
                matches[i] += atlasBytes(*font) == expected[i];
            }
        });
    }
    // All threads must have ended before the counts are read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(matches, std::vector<int>(std::size(fonts), 3));
}

// Bitmap fonts give exact glyph sizes and every pixel mode FreeType has for coverage.
TEST(BitmapFont, CellsComeFromTheLargestGlyphPlusOnePixel) {
    // The widest glyph is A with 20 pixels and the tallest is C with 30, so the cell size combines
    // two different glyphs.
    std::vector<BitmapGlyph> glyphs = {countingGlyph('A', 20, 25, 1), countingGlyph('B', 7, 9, 1),
                                       countingGlyph('C', 3, 30, 1)};
    FontPointer font = loadBytes(bitmapFont(1, 30, glyphs), request(30.0f));
    // Glyph 0 (every code without a glyph), A, B and C: one row of cells 21 by 31.
    EXPECT_EQ(font->getAtlas().getWidth(), 16 * 21);
    EXPECT_EQ(font->getAtlas().getHeight(), 31);
    std::set<std::pair<int, int>> cells;
    for (int code = 0; code < Font::codeCount; ++code) {
        cells.insert({font->getGlyph(code).x, font->getGlyph(code).y});
    }
    EXPECT_EQ(cells.size(), 4u);
    const Font::Glyph& a = font->getGlyph('A');
    EXPECT_EQ(a.width, 20);
    EXPECT_EQ(a.height, 25);
    // bitmapFont advances one pixel past the width by default, and it puts the bottom of each
    // bitmap on the baseline, which makes the vertical bearing equal the height.
    EXPECT_EQ(a.advanceX, 21.0f);
    EXPECT_EQ(a.bearingX, 0.0f);
    EXPECT_EQ(a.bearingY, 25.0f);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.x % 21, 0);
    EXPECT_EQ(font->getGlyph('z').x, font->getGlyph(0).x);
}

TEST(BitmapFont, NinetySevenDistinctGlyphsTakeSevenRows) {
    std::vector<BitmapGlyph> glyphs;
    // Codes 32 to 127 are 96 glyphs, and glyph 0 for the remaining codes makes 97. Six full rows
    // hold 96, so the last one forces a seventh; cells are 5 + 1 by 8 + 1 pixels.
    for (int code = 32; code < 128; ++code) {
        glyphs.push_back(countingGlyph(code, 5, 8, 1));
    }
    FontPointer font = loadBytes(bitmapFont(1, 8, glyphs), request(8.0f));
    EXPECT_EQ(font->getAtlas().getWidth(), 16 * 6);
    EXPECT_EQ(font->getAtlas().getHeight(), 7 * 9);
    std::set<std::pair<int, int>> cells;
    for (int code = 0; code < Font::codeCount; ++code) {
        cells.insert({font->getGlyph(code).x, font->getGlyph(code).y});
    }
    EXPECT_EQ(cells.size(), 97u);
}

TEST(BitmapFont, AGlyphWithoutBitmapDataKeepsAnEmptyCell) {
    std::string font = bitmapFont(1, 8, {countingGlyph('A', 6, 8, 1)});
    std::size_t bitmap = font.find("BITMAP\n");
    // Removes the BITMAP line and its rows but leaves the metrics before them, so the advance of 6
    // + 1 survives without any pixels.
    font.erase(bitmap, font.find("ENDCHAR") - bitmap);
    FontPointer loaded = loadBytes(font, request(8.0f));
    EXPECT_EQ(loaded->getGlyph('A').advanceX, 7.0f);
    for (std::uint8_t coverage : atlasBytes(*loaded)) {
        ASSERT_EQ(coverage, 0);
    }
}

// A source depth and the coverage byte expected for a pixel value at that depth. The lambdas below
// capture nothing, so they convert to this plain function pointer.
struct PixelMode {
    int bits;
    int (*coverage)(int value);
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in place
// of its raw bytes.
void PrintTo(const PixelMode& mode, std::ostream* out) {
    *out << mode.bits << " bits per pixel";
}

class BitmapPixelMode : public ::testing::TestWithParam<PixelMode> {};

TEST_P(BitmapPixelMode, BecomesCoverageBytesInTheGlyphsCell) {
    const PixelMode& mode = GetParam();
    // Wide enough to spread over several source bytes in every mode.
    BitmapGlyph glyph = countingGlyph('A', 19, 4, mode.bits);
    TemporaryDirectory directory;
    // Written to a named file, unlike in loadBytes, because the loader and PlainFace both have to
    // read it.
    testing::writeBytes(directory / "font.bdf", bitmapFont(mode.bits, 4, {glyph}));
    FontPointer font = load(directory / "font.bdf", request(4.0f));
    // FreeType's own conversion finds the same values: in every mode the first pixel of a
    // byte is in its top bits.
    EXPECT_EQ(PlainFace(directory / "font.bdf", 4, 0).levels('A'), glyph.pixels);
    std::vector<std::uint8_t> bytes = atlasBytes(*font);
    const Font::Glyph& a = font->getGlyph('A');
    ASSERT_EQ(a.width, 19);
    ASSERT_EQ(a.height, 4);
    // Both loops run one past the 19 by 4 bitmap, to check that the cell's spare column and row
    // stay zero.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The bounds are tested first, so the glyph's pixels are never indexed outside their
            // rows.
            int expected = x < 19 && y < 4 ? mode.coverage(glyph.pixels[y][x]) : 0;
            EXPECT_EQ(pixel(bytes, *font, a.x + x, a.y + y), expected) << x << "," << y;
        }
    }
}

// The factors stretch the highest value to 255: 3 * 85 and 15 * 17. At 8 bits the test glyph
// counts from 1 to 76, and 76 becomes 76 * 255 / 256 = 75.
INSTANTIATE_TEST_SUITE_P(Font, BitmapPixelMode,
                         ::testing::Values(PixelMode{1, [](int value) { return value * 255; }},
                                           PixelMode{2, [](int value) { return value * 85; }},
                                           PixelMode{4, [](int value) { return value * 17; }},
                                           // 256 grey levels: a full 255 becomes 254.
                                           PixelMode{8,
                                                     [](int value) { return value * 255 / 256; }}),
                         [](const ::testing::TestParamInfo<PixelMode>& info) {
                             return "Bits" + std::to_string(info.param.bits);
                         });

} // namespace
} // namespace korvel::freetype
