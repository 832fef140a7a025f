#include "korvel/gui3d/FontText.h"

#include "korvel/freetype/FreetypeException.h"
#include "korvel/object/Ref.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapeCache.h"
#include "korvel/text/Shaper.h"

#include <algorithm>
#include <string>

namespace korvel::gui3d {

namespace {

// The font factory joins its paths with the Windows separator, which FreeType reads on
// Windows only; the other one serves both.
std::string fileOf(const freetype::Font& font) {
    std::string path = font.getPath().c_str();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

struct FontText::Shaping {
    object::Ref<text::ShapeCache> cache;
};

void FontText::ShapingDeleter::operator()(Shaping* shaping) const {
    delete shaping;
}

FontText::ShapingPointer FontText::openShaping(const freetype::Font& font) {
    if (font.getPath().length() == 0) {
        return {};
    }
    try {
        auto face = object::Ref<text::Face>::adopt(
            new text::Face(fileOf(font).c_str(), 0, font.getDescriptor().size.height));
        auto locator = object::Ref<text::FontLocator>::adopt(new text::FontLocator());
        auto fonts =
            object::Ref<text::FontSet>::adopt(new text::FontSet(face.get(), locator.get()));
        auto shaper = object::Ref<text::Shaper>::adopt(new text::Shaper(fonts.get()));
        // A letter shows the glyph of the font's character map, as the font's 256 codes
        // always did, unless its script requires another: standard and contextual
        // ligatures and alternates stay off (one of the demonstration's fonts gives a final
        // "c" another form through them); kerning, marks, required ligatures and the joined
        // forms of Arabic stay.
        for (const char* feature : {"liga", "clig", "calt"}) {
            shaper->setFeature(feature, false);
        }
        ShapingPointer shaping(new Shaping);
        shaping->cache = object::Ref<text::ShapeCache>::adopt(new text::ShapeCache(shaper.get()));
        return shaping;
    } catch (const freetype::FreetypeException&) {
        // The file changed or went since the font was read; its records still serve.
        return {};
    }
}

const text::ShapedLine* FontText::shape(std::string_view text) {
    if (!shaping) {
        return nullptr;
    }
    return &shaping->cache->get(text, types::TextEncoding::Utf8);
}

bool FontText::renderGlyph(std::uint32_t face, std::uint32_t glyph, text::GlyphImage& image) {
    if (!shaping) {
        return false;
    }
    text::FontSet& fonts = shaping->cache->getShaper().getFonts();
    return face < fonts.getCount() && fonts.getFace(face).render(glyph, image);
}

std::uint64_t FontText::shapedCount() const {
    return shaping ? shaping->cache->getShapedCount() : 0;
}

} // namespace korvel::gui3d
