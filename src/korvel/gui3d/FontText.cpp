/*
 * Lays out a font's text and measures its glyphs for one session at a time. A line is shaped when
 * it is UTF-8 and shaping is available, and is otherwise built from the font's own records, one
 * glyph per character. Ink comes from those records where a code shows the glyph, else from a
 * rendered image whose measures are kept. The line, ink table and scratch image belong to the
 * shared FontText, so the session's lock must be held while they are used.
 */
#include "korvel/gui3d/FontText.h"

namespace korvel::gui3d {

namespace {

std::unique_ptr<freetype::Font::Attachment> make(const freetype::Font& font) {
    return std::make_unique<FontText>(font);
}

std::uint64_t keyOf(std::uint32_t face, std::uint32_t glyph) {
    return std::uint64_t{face} << 32 | glyph;
}

} // namespace

FontText& FontText::of(const freetype::Font& font) {
    // The cast relies on the font's attachment having been built by make().
    return static_cast<FontText&>(font.getAttachment(make));
}

FontText::FontText(const freetype::Font& font) : font(font) {
    // Counting down lets the lowest code win: if codes 32 and 160 share a glyph, 160 is written
    // first and 32 replaces it.
    for (int code = freetype::Font::codeCount - 1; code >= 0; --code) {
        codes[font.getGlyphIndex(static_cast<unsigned char>(code))] =
            static_cast<std::uint8_t>(code);
    }
    shaping = openShaping(font);
}

// A thread with an open session must not call this, as the mutex is not recursive.
std::uint64_t FontText::getShapedCount() {
    std::lock_guard<std::mutex> hold(lock);
    return shapedCount();
}

void FontText::layOutCodes(std::string_view text, types::TextEncoding encoding) {
    codeLine.clear();
    types::Utf8Reader reader(text.data(), text.size(), encoding);
    float pen = 0.0f;
    while (!reader.atEnd()) {
        text::ShapedGlyph glyph;
        // The offset is taken before next() moves the reader, so the cluster is the character's
        // first byte.
        glyph.cluster = static_cast<std::uint32_t>(reader.offset());
        const char32_t c = reader.next();
        glyph.glyph = c <= 0xFF ? c : U'?';
        glyph.face = codeFace;
        glyph.x = pen;
        glyph.advance = font.getGlyph(static_cast<unsigned char>(glyph.glyph)).advanceX;
        pen += glyph.advance;
        codeLine.glyphs.push_back(glyph);
    }
    codeLine.width = pen;
}

const text::ShapedLine& FontText::Session::line(std::string_view text,
                                                types::TextEncoding encoding) {
    if (encoding == types::TextEncoding::Utf8) {
        if (const text::ShapedLine* shaped = owner.shape(text); shaped != nullptr) {
            return *shaped;
        }
    }
    owner.layOutCodes(text, encoding);
    return owner.codeLine;
}

int FontText::Session::codeOf(std::uint32_t face, std::uint32_t glyph) const {
    if (face == codeFace) {
        return static_cast<int>(glyph);
    }
    // Glyph indices count within their face, and the codes table describes face 0 alone.
    if (face != 0) {
        return -1;
    }
    auto found = owner.codes.find(glyph);
    return found == owner.codes.end() ? -1 : found->second;
}

FontText::Ink FontText::Session::ink(const text::ShapedGlyph& glyph) {
    if (int code = codeOf(glyph.face, glyph.glyph); code >= 0) {
        const freetype::Font::Glyph& record = owner.font.getGlyph(static_cast<unsigned char>(code));
        return {record.bearingX, static_cast<float>(record.width), record.bearingY,
                static_cast<float>(record.height) - record.bearingY};
    }
    const std::uint64_t key = keyOf(glyph.face, glyph.glyph);
    if (auto found = owner.inks.find(key); found != owner.inks.end()) {
        return found->second;
    }
    render(glyph.face, glyph.glyph, owner.rendered);
    const text::GlyphImage& image = owner.rendered;
    Ink ink{image.bearingX, static_cast<float>(image.width), image.bearingY,
            static_cast<float>(image.height) - image.bearingY};
    // A failed render is kept as well, with its empty measures, so it is not tried again for each
    // line.
    owner.inks.emplace(key, ink);
    return ink;
}

bool FontText::Session::render(std::uint32_t face, std::uint32_t glyph, text::GlyphImage& image) {
    if (face == codeFace || !owner.renderGlyph(face, glyph, image)) {
        // The image may be a scratch one still holding the previous glyph, so failure has to empty
        // it.
        image = {};
        return false;
    }
    return true;
}

} // namespace korvel::gui3d
