#include "korvel/gui3d/FontMetrics.h"

#include "korvel/freetype/Font.h"
#include "korvel/gui3d/FontText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvel::gui3d {

namespace {

constexpr char Dots[] = "...";

// Where a glyph's ink ends across, from the line's start; shaped glyphs stand on whole
// pixels, as they are drawn.
float inkEnd(FontText::Session& session, const text::ShapedGlyph& glyph) {
    const FontText::Ink ink = session.ink(glyph);
    const float x = glyph.face == FontText::codeFace ? glyph.x : std::round(glyph.x);
    return x + ink.bearingX + ink.width;
}

} // namespace

FontMetrics::FontMetrics(const freetype::Font* font) : font(font) {
    if (font == nullptr) {
        return;
    }
    height = font->getDescriptor().size.height;
    for (int code = 0; code < freetype::Font::codeCount; ++code) {
        const freetype::Font::Glyph& glyph = font->getGlyph(static_cast<unsigned char>(code));
        ascent = std::max(ascent, glyph.bearingY);
        descent = std::max(descent, static_cast<float>(glyph.height) - glyph.bearingY);
    }
}

float FontMetrics::advance(const char* text, types::TextEncoding encoding) const {
    if (font == nullptr) {
        return 0.0f;
    }
    FontText::Session session = FontText::of(*font).open();
    return session.line(text, encoding).width;
}

float FontMetrics::fit(const char* text, float width, bool ellipsis, std::string& shown,
                       types::TextEncoding encoding) const {
    shown.clear();
    if (font == nullptr) {
        return 0.0f;
    }
    const std::size_t length = std::strlen(text);
    FontText::Session session = FontText::of(*font).open();
    // The dots' measures first: a line is good only until the next one is asked for.
    const freetype::Font::Glyph& dot = font->getGlyph(static_cast<unsigned char>('.'));
    const float dotsInk = 2.0f * dot.advanceX + dot.bearingX + static_cast<float>(dot.width);
    // The characters before the first glyph whose ink passes `width` fit, and with dots
    // those before the first glyph after which the dots' ink would pass it. A glyph goes
    // with every character of its cluster.
    std::size_t fitting = length;
    std::size_t kept = length;
    {
        const text::ShapedLine& line = session.line({text, length}, encoding);
        for (const text::ShapedGlyph& glyph : line.glyphs) {
            if (inkEnd(session, glyph) > width) {
                fitting = std::min<std::size_t>(fitting, glyph.cluster);
            }
            const float x = glyph.face == FontText::codeFace ? glyph.x : std::round(glyph.x);
            if (x + glyph.advance + dotsInk > width) {
                kept = std::min<std::size_t>(kept, glyph.cluster);
            }
        }
    }
    if (fitting == length || !ellipsis) {
        shown.assign(text, fitting);
        return session.line(shown, encoding).width;
    }
    shown.assign(text, std::min(kept, fitting));
    float pen = session.line(shown, encoding).width;
    for (const char* at = Dots; *at != '\0' && pen + dot.bearingX + dot.width <= width; ++at) {
        shown.push_back(*at);
        pen += dot.advanceX;
    }
    return pen;
}

void FontMetrics::positions(const std::string& text, const std::vector<std::size_t>& starts,
                            std::vector<float>& pens) const {
    pens.assign(starts.size() + 1, 0.0f);
    if (font == nullptr) {
        return;
    }
    FontText::Session session = FontText::of(*font).open();
    const text::ShapedLine& line = session.line(text, types::TextEncoding::Utf8);
    // The leftmost glyph of each cluster, by the byte the cluster starts at.
    std::vector<float> clusters(text.size() + 1, std::numeric_limits<float>::infinity());
    for (const text::ShapedGlyph& glyph : line.glyphs) {
        if (glyph.cluster < clusters.size()) {
            clusters[glyph.cluster] = std::min(clusters[glyph.cluster], std::round(glyph.x));
        }
    }
    float x = 0.0f;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        if (starts[n] < clusters.size() && std::isfinite(clusters[starts[n]])) {
            x = clusters[starts[n]];
        }
        pens[n] = x;
    }
    pens.back() = line.width;
}

} // namespace korvel::gui3d
