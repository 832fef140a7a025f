// Shapes arbitrary bytes as a line of text with DejaVu Sans and the fallback faces
// fontconfig finds, through a small cache: the first byte picks the encoding and the
// paragraph direction. Every line must cover its text with runs once, place every glyph at
// a cluster inside the text, and have the width its advances add up to.

#include "korvel/object/Exception.h"
#include "korvel/object/Ref.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapeCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace korvel;

// Made before the first input and released at exit: fontconfig keeps some of its
// configuration's pointers in a form the leak checker cannot follow, so only a released
// configuration shows as no leak.
object::Ref<text::ShapeCache> lines;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    try {
        auto locator = object::Ref<text::FontLocator>::adopt(new text::FontLocator());
        text::FontLocator::Location found = locator->locate("DejaVu Sans", "");
        auto face =
            object::Ref<text::Face>::adopt(new text::Face(found.path.c_str(), found.index, 24.0f));
        auto fonts =
            object::Ref<text::FontSet>::adopt(new text::FontSet(face.get(), locator.get()));
        auto shaper = object::Ref<text::Shaper>::adopt(new text::Shaper(fonts.get()));
        lines = object::Ref<text::ShapeCache>::adopt(new text::ShapeCache(shaper.get(), 8));
    } catch (const object::Exception& error) {
        std::fprintf(stderr, "fuzz_shape_text needs DejaVu Sans (fonts-dejavu-core): %s\n",
                     error.toString().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto encoding = data[0] & 1 ? types::TextEncoding::Latin1 : types::TextEncoding::Utf8;
    const auto direction = static_cast<text::Direction>((data[0] >> 1) % 3);
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    const text::ShapedLine& shaped = lines->get(line, encoding, direction);

    std::uint32_t covered = 0;
    std::uint32_t glyphs = 0;
    float width = 0.0f;
    for (const text::ShapedRun& run : shaped.runs) {
        check(run.start < run.end && run.end <= line.size() && run.firstGlyph == glyphs);
        covered += run.end - run.start;
        glyphs += run.glyphCount;
    }
    check(covered == line.size() && glyphs == shaped.glyphs.size());
    for (const text::ShapedGlyph& glyph : shaped.glyphs) {
        check(glyph.cluster < line.size() && std::isfinite(glyph.x) && std::isfinite(glyph.y));
        width += glyph.advance;
    }
    check(std::fabs(width - shaped.width) <= 0.01f * (1.0f + std::fabs(width)));
    return 0;
}
