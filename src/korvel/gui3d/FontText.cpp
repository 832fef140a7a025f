#include "korvel/gui3d/FontText.h"

#include "korvel/freetype/FreetypeException.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/Shaper.h"

#include <algorithm>
#include <string>

namespace korvel::gui3d {

namespace {

std::unique_ptr<freetype::Font::Attachment> make(const freetype::Font& font) {
    return std::make_unique<FontText>(font);
}

std::uint64_t keyOf(std::uint32_t face, std::uint32_t glyph) {
    return std::uint64_t{face} << 32 | glyph;
}

// The font factory joins its paths with the Windows separator, which FreeType reads on
// Windows only; the other one serves both.
std::string fileOf(const freetype::Font& font) {
    std::string path = font.getPath().c_str();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

FontText& FontText::of(const freetype::Font& font) {
    return static_cast<FontText&>(font.getAttachment(make));
}

FontText::FontText(const freetype::Font& font) : font(font) {
    for (int code = freetype::Font::codeCount - 1; code >= 0; --code) {
        codes[font.getGlyphIndex(static_cast<unsigned char>(code))] =
            static_cast<std::uint8_t>(code);
    }
    if (font.getPath().length() == 0) {
        return;
    }
    try {
        auto face = object::Ref<text::Face>::adopt(
            new text::Face(fileOf(font).c_str(), 0, font.getDescriptor().size.height));
        auto locator = object::Ref<text::FontLocator>::adopt(new text::FontLocator());
        auto fonts =
            object::Ref<text::FontSet>::adopt(new text::FontSet(face.get(), locator.get()));
        auto shaper = object::Ref<text::Shaper>::adopt(new text::Shaper(fonts.get()));
        cache = object::Ref<text::ShapeCache>::adopt(new text::ShapeCache(shaper.get()));
    } catch (const freetype::FreetypeException&) {
        // The file changed or went since the font was read; its records still serve.
        cache = {};
    }
}

std::uint64_t FontText::getShapedCount() {
    std::lock_guard<std::mutex> hold(lock);
    return cache ? cache->getShapedCount() : 0;
}

void FontText::layOutCodes(std::string_view text, types::TextEncoding encoding) {
    codeLine.clear();
    types::Utf8Reader reader(text.data(), text.size(), encoding);
    float pen = 0.0f;
    while (!reader.atEnd()) {
        text::ShapedGlyph glyph;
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
    if (encoding == types::TextEncoding::Utf8 && owner.cache) {
        return owner.cache->get(text, encoding);
    }
    owner.layOutCodes(text, encoding);
    return owner.codeLine;
}

int FontText::Session::codeOf(std::uint32_t face, std::uint32_t glyph) const {
    if (face == codeFace) {
        return static_cast<int>(glyph);
    }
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
    owner.inks.emplace(key, ink);
    return ink;
}

bool FontText::Session::render(std::uint32_t face, std::uint32_t glyph, text::GlyphImage& image) {
    if (!owner.cache || face == codeFace) {
        image = {};
        return false;
    }
    text::FontSet& fonts = owner.cache->getShaper().getFonts();
    if (face >= fonts.getCount()) {
        image = {};
        return false;
    }
    return fonts.getFace(face).render(glyph, image);
}

} // namespace korvel::gui3d
