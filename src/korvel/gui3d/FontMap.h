#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/object/Object.h"

namespace korvel::graphics3d {
class Texture2D;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

// A font's atlas as a texture, with every glyph ready to be drawn on a baseline.
class FontMap : public object::Object {
public:
    // Texture coordinates of a glyph's cell and the distances that place it on a baseline.
    struct Glyph {
        float texLeft = 0.0f;
        float texTop = 0.0f;
        float texRight = 0.0f;
        float texBottom = 0.0f;
        float advance = 0.0f;
        // From the baseline up to the glyph's top.
        float bearingY = 0.0f;
        float bearingX = 0.0f;
        float width = 0.0f;
        // From the baseline down to the glyph's bottom.
        float descent = 0.0f;
    };

    // Uploads the atlas of `font` and returns a new map owned by the caller. Throws the
    // texture's exceptions when the texture cannot be made.
    static FontMap* create(freetype::Font* font);

    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;
    ~FontMap() override;

    types::String getClassName() const override;

    graphics3d::Texture2D* getTexture() const { return texture; }
    freetype::Font* getFont() const { return font; }
    const Glyph& getGlyph(unsigned char code) const { return glyphs[code]; }

private:
    // Takes over the caller's reference to `texture` and acquires `font`.
    FontMap(graphics3d::Texture2D* texture, freetype::Font* font);

    graphics3d::Texture2D* texture;
    freetype::Font* font;
    Glyph glyphs[freetype::Font::codeCount];
};

} // namespace korvel::gui3d
