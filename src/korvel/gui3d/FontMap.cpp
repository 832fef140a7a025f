#include "korvel/gui3d/FontMap.h"

#include "korvel/graphics3d/Texture2D.h"

namespace korvel::gui3d {

namespace {

// The record of `glyph` in a texture of 1 / inverseWidth by 1 / inverseHeight texels.
FontMap::Glyph recordOf(const freetype::Font::Glyph& glyph, float inverseWidth,
                        float inverseHeight) {
    FontMap::Glyph record;
    record.texLeft = static_cast<float>(glyph.x) * inverseWidth;
    record.texTop = static_cast<float>(glyph.y) * inverseHeight;
    record.texRight = static_cast<float>(glyph.width) * inverseWidth + record.texLeft;
    record.texBottom = static_cast<float>(glyph.height) * inverseHeight + record.texTop;
    record.advance = glyph.advanceX;
    record.bearingY = glyph.bearingY;
    record.bearingX = glyph.bearingX;
    record.width = static_cast<float>(glyph.width);
    record.descent = static_cast<float>(glyph.height) - glyph.bearingY;
    return record;
}

} // namespace

// The texture's sides are the atlas's rounded up to powers of two, so the atlas fills its
// top-left part and texture coordinates are taken from the texture's size.
FontMap* FontMap::create(freetype::Font* font) {
    graphics::Image& atlas = font->getAtlas();
    graphics3d::Texture2D* texture =
        graphics3d::Texture2D::create(atlas.getFormat(), atlas.size(), 1);
    try {
        texture->update(&atlas, 0);
    } catch (...) {
        texture->release();
        throw;
    }
    return new FontMap(texture, font);
}

FontMap::FontMap(graphics3d::Texture2D* texture, freetype::Font* font)
    : texture(texture), font(font) {
    font->acquire();
    float inverseWidth = 1.0f / static_cast<float>(texture->width());
    float inverseHeight = 1.0f / static_cast<float>(texture->height());
    for (int code = 0; code < freetype::Font::codeCount; ++code) {
        glyphs[code] =
            recordOf(font->getGlyph(static_cast<unsigned char>(code)), inverseWidth, inverseHeight);
    }
}

FontMap::~FontMap() {
    texture->release();
    font->release();
}

types::String FontMap::getClassName() const {
    return Object::getClassName() + ":FontMap";
}

} // namespace korvel::gui3d
