#pragma once

#include "korvel/types/Utf8Reader.h"

#include <string>
#include <vector>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

/// The measures of a font that place a line of its text in a frame, taken without a GL
/// context from the same lines the context draws (FontText): UTF-8 shaped, or Latin1 byte by
/// byte. Without a font every measure is 0.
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

    /// The line's advance, as the context measures it.
    float advance(const char* text, types::TextEncoding encoding = types::TextEncoding::Utf8) const;
    /// The longest start of `text` whose ink ends within `width`, into `shown`, followed by
    /// "..." when `ellipsis` is asked for and the whole text does not fit; the dots too are
    /// kept within `width`, dropped as far as they do not fit. Returns the advance of `shown`.
    /// The cut falls between characters, after a base's marks.
    float fit(const char* text, float width, bool ellipsis, std::string& shown,
              types::TextEncoding encoding = types::TextEncoding::Utf8) const;

    /// Where the characters starting at the byte offsets `starts` (ascending) stand on the
    /// line of `text`, into `pens`, with the line's advance after them. A character inside
    /// a cluster, such as a mark, stands where its cluster does.
    void positions(const std::string& text, const std::vector<std::size_t>& starts,
                   std::vector<float>& pens) const;

private:
    const freetype::Font* font = nullptr;
    float height = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
};

} // namespace korvel::gui3d
