#pragma once

#include <cstdint>
#include <vector>

namespace korvel::text {

/// A glyph as rendered: its coverage, one byte a pixel from 0 (empty) to 255 (full), rows
/// from the top, and its metrics in pixels. The coverage levels are those of the fonts'
/// atlases, so a glyph drawn from either looks the same.
struct GlyphImage {
    /// The coverage, row by row.
    std::vector<std::uint8_t> coverage;
    /// Pixels across.
    std::int32_t width = 0;
    /// Pixels down.
    std::int32_t height = 0;
    /// From the pen to the left edge, and from the baseline up to the top edge.
    float bearingX = 0.0f;
    /// From the baseline up to the glyph's top edge.
    float bearingY = 0.0f;
    /// How far the pen moves after the glyph.
    float advance = 0.0f;
};

} // namespace korvel::text
