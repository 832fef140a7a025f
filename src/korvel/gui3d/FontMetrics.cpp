#include "korvel/gui3d/FontMetrics.h"

#include "korvel/freetype/Font.h"

#include <algorithm>

namespace korvel::gui3d {

namespace {

constexpr char Dots[] = "...";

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

float FontMetrics::advance(const char* text) const {
    float pen = 0.0f;
    if (font == nullptr) {
        return pen;
    }
    for (const char* at = text; *at != '\0'; ++at) {
        pen += font->getGlyph(static_cast<unsigned char>(*at)).advanceX;
    }
    return pen;
}

float FontMetrics::inkEnd(float pen, unsigned char code) const {
    const freetype::Font::Glyph& glyph = font->getGlyph(code);
    return pen + glyph.bearingX + static_cast<float>(glyph.width);
}

float FontMetrics::fit(const char* text, float width, bool ellipsis, std::string& shown) const {
    shown.clear();
    if (font == nullptr) {
        return 0.0f;
    }
    // The advance of the start that fits, with and without room for the dots after it.
    float pen = 0.0f;
    std::size_t fitting = 0;
    bool whole = true;
    for (const char* at = text; *at != '\0'; ++at) {
        auto code = static_cast<unsigned char>(*at);
        if (inkEnd(pen, code) > width) {
            whole = false;
            break;
        }
        pen += font->getGlyph(code).advanceX;
        ++fitting;
    }
    if (whole || !ellipsis) {
        shown.assign(text, fitting);
        return pen;
    }
    float dots = advance(Dots);
    const auto dot = static_cast<unsigned char>('.');
    float dotsInk = inkEnd(dots - font->getGlyph(dot).advanceX, dot);
    pen = 0.0f;
    std::size_t kept = 0;
    for (const char* at = text; kept < fitting; ++at, ++kept) {
        float next = pen + font->getGlyph(static_cast<unsigned char>(*at)).advanceX;
        if (next + dotsInk > width) {
            break;
        }
        pen = next;
    }
    shown.assign(text, kept);
    for (const char* at = Dots; *at != '\0' && inkEnd(pen, dot) <= width; ++at) {
        shown.push_back(*at);
        pen += font->getGlyph(dot).advanceX;
    }
    return pen;
}

} // namespace korvel::gui3d
