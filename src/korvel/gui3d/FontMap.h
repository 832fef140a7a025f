#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/object/Object.h"

namespace korvel::graphics3d {
class Texture2D;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

/// A font's atlas as a texture, with every glyph ready to be drawn on a baseline.
class FontMap : public object::Object {
public:
    /// Texture coordinates of a glyph's cell and the distances that place it on a baseline.
    struct Glyph {
        /// The glyph's left edge in texture coordinates.
        float texLeft = 0.0f;
        /// The glyph's top edge in texture coordinates.
        float texTop = 0.0f;
        /// The glyph's right edge in texture coordinates.
        float texRight = 0.0f;
        /// The glyph's bottom edge in texture coordinates.
        float texBottom = 0.0f;
        /// How far the pen moves after the glyph.
        float advance = 0.0f;
        /// From the baseline up to the glyph's top.
        float bearingY = 0.0f;
        /// From the pen to the glyph's left edge.
        float bearingX = 0.0f;
        /// The glyph's width in pixels.
        float width = 0.0f;
        /// From the baseline down to the glyph's bottom.
        float descent = 0.0f;
    };

    /// Uploads the atlas of `font` and returns a new map owned by the caller. Throws the
    /// texture's exceptions when the texture cannot be made.
    static FontMap* create(freetype::Font* font);

    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;
    ~FontMap() override;

    types::String getClassName() const override;

    /// The texture of the font's atlas.
    graphics3d::Texture2D* getTexture() const { return texture; }
    /// The font.
    freetype::Font* getFont() const { return font; }
    /// The texture cell and metrics of a character.
    const Glyph& getGlyph(unsigned char code) const { return glyphs[code]; }

private:
    // Takes over the caller's reference to `texture` and acquires `font`.
    FontMap(graphics3d::Texture2D* texture, freetype::Font* font);

    graphics3d::Texture2D* texture;
    freetype::Font* font;
    Glyph glyphs[freetype::Font::codeCount];
};

} // namespace korvel::gui3d
