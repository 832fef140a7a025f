// Shaping a line of about 2,000 glyphs of mixed scripts (Latin with kerning and ligatures,
// Cyrillic, Arabic, Hebrew, CJK from a fallback face) with DejaVu Sans at 16 px: by the
// shaper each time, from the cache of shaped lines as a steady frame reads it, and by
// HarfBuzz called by hand on the whole line in one face, without bidirectional levels or
// fallback, the least any shaping of it costs. Then the rendering a first frame does, each
// distinct glyph of the line once, by the faces and by FreeType called by hand.

#include "korvel/object/Exception.h"
#include "korvel/object/Ref.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapeCache.h"
#include "korvel/text/Shaper.h"
#include "korvel/types/Utf8Reader.h"

#include "HeapCount.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>
#include <string>
#include <utility>

namespace {

using namespace korvel;

// One repeat of the measured text. It comes to 75 code points in 109 bytes of UTF-8: 45 of one
// byte, 26 of two and the four CJK characters of three.
const std::string phrase =
    "Korvel draws AV To office caf\u00E9, \u041F\u0440\u0438\u0432\u0435\u0442 "
    "\u043C\u0438\u0440, \u0645\u0631\u062D\u0628\u0627 "
    "\u0628\u0627\u0644\u0639\u0627\u0644\u0645, \u05E9\u05DC\u05D5\u05DD "
    "123, \u4F60\u597D\u4E16\u754C. ";

// Repeats the phrase 25 times, which gives 1,875 code points in 2,725 bytes. The repeats add
// length but no new characters, so the set of distinct glyphs stays small beside the line.
std::string mixedLine() {
    std::string line;
    for (int i = 0; i < 25; ++i) {
        line += phrase;
    }
    return line;
}

// Must stay below phrase: globals of one source file are initialized in the order they are
// defined, and mixedLine() reads phrase.
const std::string line = mixedLine();

// DejaVu Sans with the fallback faces found for the line, opened once.
text::Shaper* shaper() {
    // The lambda runs on the first call only, and its result, null included, serves all later
    // calls. Nothing here deletes the shaper, so the faces and HarfBuzz font borrowed from it need
    // no release by the benchmarks.
    static text::Shaper* made = []() -> text::Shaper* {
        try {
            auto locator = object::Ref<text::FontLocator>::adopt(new text::FontLocator());
            text::FontLocator::Location found = locator->locate("DejaVu Sans", "");
            auto face = object::Ref<text::Face>::adopt(
                new text::Face(found.path.c_str(), found.index, 16.0f));
            auto fonts =
                object::Ref<text::FontSet>::adopt(new text::FontSet(face.get(), locator.get()));
            return new text::Shaper(fonts.get());
        } catch (const object::Exception&) {
            // Null makes the benchmarks that need the font skip themselves with an error while the
            // rest of the program still runs.
            return nullptr;
        }
    }();
    return made;
}

void ShapeMixedLine(benchmark::State& state) {
    if (shaper() == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    text::ShapedLine shaped;
    // Shapes once untimed, so that one-time work of the first call stays out of the measurement.
    shaper()->shape(line, types::TextEncoding::Utf8, text::Direction::Auto, shaped);
    for (auto _ : state) {
        shaper()->shape(line, types::TextEncoding::Utf8, text::Direction::Auto, shaped);
        benchmark::DoNotOptimize(shaped.width);
    }
    state.counters["glyphs"] = double(shaped.glyphs.size());
    state.counters["runs"] = double(shaped.runs.size());
}

void CachedMixedLine(benchmark::State& state) {
    if (shaper() == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    text::ShapeCache cache(shaper());
    // Puts the line in the cache before counting starts, so the loop measures lookups of a line
    // already shaped.
    cache.get(line);
    const long before = bench::heapAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.get(line).width);
    }
    // A total over all iterations, not divided by their number: one allocation per lookup would
    // show as 1000 after 1,000 iterations. It counts calls of operator new, not memory taken from
    // malloc directly.
    state.counters["allocations"] = double(bench::heapAllocations.load() - before);
}

void HarfBuzzByHand(benchmark::State& state) {
    if (shaper() == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    hb_font_t* font = shaper()->getFonts().getFace(0).getShapingFont();
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        // Needed on every pass, since hb_shape leaves glyphs in the buffer where the next pass
        // needs text. Clearing also resets script and direction, so they are guessed again below.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, line.data(), int(line.size()), 0, int(line.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    state.counters["glyphs"] = double(hb_buffer_get_length(buffer));
    hb_buffer_destroy(buffer);
}

// Each glyph of the line once, as a first frame renders them: by face, then glyph.
std::set<std::pair<std::uint32_t, std::uint32_t>> distinctGlyphs() {
    // Calls shaper() without a null check, so callers must have made that check first.
    text::ShapedLine shaped;
    shaper()->shape(line, types::TextEncoding::Utf8, text::Direction::Auto, shaped);
    std::set<std::pair<std::uint32_t, std::uint32_t>> glyphs;
    for (const text::ShapedGlyph& glyph : shaped.glyphs) {
        // A glyph index has meaning only within its face, so the face is part of the key: glyph 5
        // of face 0 and glyph 5 of face 1 are two entries.
        glyphs.insert({glyph.face, glyph.glyph});
    }
    return glyphs;
}

void RenderMixedLineGlyphs(benchmark::State& state) {
    if (shaper() == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    // Collected before the loop, so shaping is not timed. One iteration renders the whole set, and
    // its time divided by the glyphs counter gives the cost per glyph.
    const auto glyphs = distinctGlyphs();
    text::GlyphImage image;
    for (auto _ : state) {
        for (const auto& [face, glyph] : glyphs) {
            shaper()->getFonts().getFace(face).render(glyph, image);
            benchmark::DoNotOptimize(image.coverage.data());
        }
    }
    state.counters["glyphs"] = double(glyphs.size());
}

void FreetypeRenderByHand(benchmark::State& state) {
    if (shaper() == nullptr) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    const auto glyphs = distinctGlyphs();
    for (auto _ : state) {
        for (const auto& [face, glyph] : glyphs) {
            FT_Face freetype = shaper()->getFonts().getFace(face).getFreetypeFace();
            // FreeType returns 0 on success, and rendering needs the outline just loaded into the
            // face's single glyph slot. The next load overwrites that slot, so the bitmap is used
            // at once.
            if (FT_Load_Glyph(freetype, glyph, FT_LOAD_DEFAULT) == 0 &&
                FT_Render_Glyph(freetype->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                benchmark::DoNotOptimize(freetype->glyph->bitmap.buffer);
            }
        }
    }
    state.counters["glyphs"] = double(glyphs.size());
}

// Measures UTF-8 decoding alone, the one benchmark here that needs no font. Summing the code
// points gives the loop a result, which keeps the compiler from dropping the decoding.
void DecodeMixedLine(benchmark::State& state) {
    for (auto _ : state) {
        types::Utf8Reader reader(line.data(), line.size());
        char32_t sum = 0;
        while (!reader.atEnd()) {
            sum += reader.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
}

BENCHMARK(ShapeMixedLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(CachedMixedLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(HarfBuzzByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderMixedLineGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreetypeRenderByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeMixedLine)->Unit(benchmark::kMicrosecond);

} // namespace

// The names must match the registered benchmarks exactly. A ratio whose benchmark was filtered
// out, skipped or renamed has no times, its median is 0 and its line is not printed. Medians of
// 300 and 100 microseconds would print 3.000.
int main(int argc, char** argv) {
    return korvel::bench::runWithRatios(
        argc, argv,
        {{"shaper / HarfBuzz by hand, a mixed line", "ShapeMixedLine", "HarfBuzzByHand"},
         {"cached / shaped, a mixed line", "CachedMixedLine", "ShapeMixedLine"},
         {"faces / FreeType by hand, rendering a mixed line's glyphs", "RenderMixedLineGlyphs",
          "FreetypeRenderByHand"}});
}
