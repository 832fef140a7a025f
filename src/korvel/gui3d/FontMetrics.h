#pragma once

#include <string>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

/// The measures of a font that place a line of its text in a frame, taken from its glyph
/// records without a GL context. Without a font every measure is 0.
class FontMetrics {
public:
    FontMetrics() = default;
    /// The heights of `font`, from its glyph records.
    explicit FontMetrics(const freetype::Font* font);

    /// The font's nominal pixel height.
    float getHeight() const { return height; }
    /// The most any glyph rises above the baseline and reaches below it.
    float getAscent() const { return ascent; }
    /// From the baseline down to the lowest glyph's bottom.
    float getDescent() const { return descent; }

    /// The sum of the characters' advances, as the context measures a line.
    float advance(const char* text) const;
    /// The longest start of `text` whose ink ends within `width`, into `shown`, followed by
    /// "..." when `ellipsis` is asked for and the whole text does not fit; the dots too are
    /// kept within `width`, dropped as far as they do not fit. Returns the advance of `shown`.
    float fit(const char* text, float width, bool ellipsis, std::string& shown) const;

private:
    // Where the ink of the character at pen position `pen` ends.
    float inkEnd(float pen, unsigned char code) const;

    const freetype::Font* font = nullptr;
    float height = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
};

} // namespace korvel::gui3d
