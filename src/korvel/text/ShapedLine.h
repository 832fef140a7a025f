#pragma once

#include <cstdint>
#include <vector>

namespace korvel::text {

/// The direction a line's paragraph runs in; Auto takes it from the first character with a
/// strong direction, left to right when there is none.
enum class Direction : std::uint8_t {
    Auto,
    LeftToRight,
    RightToLeft,
};

/// One glyph placed on a line, in pixels from the line's start on its baseline, y growing
/// downwards.
struct ShapedGlyph {
    /// The glyph's index in its face.
    std::uint32_t glyph = 0;
    /// The face in the font set that shaped it: 0 is the primary face.
    std::uint32_t face = 0;
    /// The byte offset in the text of the first character the glyph shows.
    std::uint32_t cluster = 0;
    /// Where the glyph's origin goes.
    float x = 0.0f;
    /// Where the glyph's origin goes down from the baseline.
    float y = 0.0f;
    /// How far the pen moves after the glyph.
    float advance = 0.0f;
};

/// A stretch of a line shaped in one go: one face, one script, one direction.
struct ShapedRun {
    /// The stretch's bytes in the text, start included, end not.
    std::uint32_t start = 0;
    /// The first byte after the stretch.
    std::uint32_t end = 0;
    /// The index of the run's first glyph in the line.
    std::uint32_t firstGlyph = 0;
    /// The number of the run's glyphs.
    std::uint32_t glyphCount = 0;
    /// The face in the font set that shaped the run.
    std::uint32_t face = 0;
    /// The ISO 15924 tag of its script as four characters, 'Arab' for Arabic.
    std::uint32_t script = 0;
    /// The bidirectional embedding level: odd levels run right to left.
    std::uint8_t level = 0;

    /// Whether the run runs right to left.
    bool isRightToLeft() const { return (level & 1) != 0; }
};

/// A line of text shaped and laid out: its runs and their glyphs in visual order, left to
/// right, a right-to-left run's glyphs already reversed.
struct ShapedLine {
    /// The glyphs in visual order.
    std::vector<ShapedGlyph> glyphs;
    /// The runs in visual order.
    std::vector<ShapedRun> runs;
    /// The sum of the advances.
    float width = 0.0f;
    /// The paragraph's resolved direction.
    bool rightToLeft = false;

    /// Empties the line and keeps its storage.
    void clear() {
        glyphs.clear();
        runs.clear();
        width = 0.0f;
        rightToLeft = false;
    }
};

} // namespace korvel::text
