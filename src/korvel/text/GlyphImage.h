#pragma once

#include <cstdint>
#include <vector>

namespace korvel::text {

// A glyph as rendered: its coverage, one byte a pixel from 0 (empty) to 255 (full), rows
// from the top, and its metrics in pixels. The coverage levels are those of the fonts'
// atlases, so a glyph drawn from either looks the same.
struct GlyphImage {
    std::vector<std::uint8_t> coverage;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // From the pen to the left edge, and from the baseline up to the top edge.
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    float advance = 0.0f;
};

} // namespace korvel::text
