// Loading the demonstration's five fonts at 32 x 32 pixels through the font factory,
// beside a plain FreeType program that opens the same files and renders the same 256 codes
// into a buffer.

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using korvel::freetype::Descriptor;
using korvel::freetype::Font;
using korvel::freetype::FontFactory;

// Both benchmarks load the same five fonts on each pass: one asks a factory for them by family
// name, the other opens them by path and renders every code itself. Setup that is not part of
// loading, the directory scan and the start of FreeType, stays outside the timed loops. main then
// runs both and relates them by their registered names, so renaming a function means changing its
// string there too.
const std::string assets = std::string(KORVEL_SOURCE_DIR) + "/demo/assets";
// families and files name the same fonts under two kinds of key, so a font added to or removed
// from one list needs the same change in the other.
const char* const families[] = {"Accidental Presidency", "Larson", "Acquaintance", "JFJungleRock",
                                "Lantern"};
const char* const files[] = {"AccidentalPresidency.otf", "Larson.ttf", "Acquaintance.otf",
                             "JFJungleRock.otf", "Lantern.ttf"};
constexpr int pixels = 32;

void FontFactoryGetFont(benchmark::State& state) {
    FontFactory factory;
    factory.scanDirectory(assets.c_str());
    Descriptor request;
    request.size = {float(pixels), float(pixels)};
    for (auto _ : state) {
        for (const char* family : families) {
            request.family = family;
            Font* font = factory.getFont(request);
            benchmark::DoNotOptimize(font->getGlyph('A'));
            // Each font is given back within the pass, so the benchmark holds no reference to it
            // when the next pass asks again.
            font->release();
        }
    }
}

// The same character map as the factory's default request (the first with encoding
// identifier 0), each code's bitmap copied into a 16 x 16 grid of cells.
void PlainFreetype(benchmark::State& state) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        state.SkipWithError("FreeType did not start");
        return;
    }
    // Cells are 64 pixels wide, twice the nominal size, which leaves room for glyphs that exceed
    // it. A row of the grid is 16 * 64 = 1024 bytes, and the whole buffer 1024 x 1024.
    constexpr int cell = 2 * pixels;
    constexpr int rowBytes = 16 * cell;
    std::vector<std::uint8_t> buffer(std::size_t(rowBytes) * 16 * cell);
    for (auto _ : state) {
        for (const char* name : files) {
            FT_Face face;
            if (FT_New_Face(library, (assets + "/" + name).c_str(), 0, &face) != 0) {
                state.SkipWithError("a demonstration font did not open");
                break;
            }
            // If no map matches, the one FT_New_Face selected stays in use.
            for (FT_Int i = 0; i < face->num_charmaps; ++i) {
                if (face->charmaps[i]->encoding_id == 0) {
                    FT_Set_Charmap(face, face->charmaps[i]);
                    break;
                }
            }
            FT_Set_Pixel_Sizes(face, pixels, pixels);
            // The buffer is shared by all fonts, so without clearing, a smaller glyph would leave
            // parts of the previous font's around it.
            std::fill(buffer.begin(), buffer.end(), 0);
            for (FT_ULong code = 0; code < 256; ++code) {
                if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                    continue;
                }
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                // For 'A', code 65, the cell is row 4, column 1: 4 * 64 * 1024 + 64 = 262208.
                std::uint8_t* target =
                    buffer.data() + (code / 16) * cell * rowBytes + (code % 16) * cell;
                int width = std::min(int(bitmap.width), cell);
                int rows = std::min(int(bitmap.rows), cell);
                for (int y = 0; y < rows; ++y) {
                    // Rows are copied one at a time because the bitmap's pitch and the grid's 1024
                    // bytes differ.
                    std::copy_n(bitmap.buffer + y * bitmap.pitch, width, target + y * rowBytes);
                }
            }
            benchmark::DoNotOptimize(buffer.data());
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}

BENCHMARK(FontFactoryGetFont)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFreetype)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return korvel::bench::runWithRatios(argc, argv,
                                        {{"font factory / plain FreeType, five fonts at 32 px",
                                          "FontFactoryGetFont", "PlainFreetype"}});
}
