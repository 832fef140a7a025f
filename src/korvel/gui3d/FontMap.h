#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/gui3d/FontText.h"
#include "korvel/object/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvel::graphics3d {
class Texture2D;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

/// A font's atlas as a texture, with every glyph ready to be drawn on a baseline: the 256
/// codes of the font's atlas from the start, and any other glyph of the font's faces
/// rasterised into glyph pages the first time it is drawn. New glyphs fill the atlas
/// texture's unused rows first, then pages of their own, each as large as GL allows up to
/// 1024 texels a side. A glyph drawn before is only looked up.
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

    /// A glyph's record and the texture that holds it.
    struct Placed {
        /// Where the glyph lies in its texture and on the baseline.
        Glyph glyph;
        /// The texture.
        graphics3d::Texture2D* texture = nullptr;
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
    /// The glyph of a face of the session's font (FontText::codeFace for the font's own
    /// records), rasterised and uploaded on its first request, which GL allows only outside
    /// a glBegin/glEnd batch. Throws the texture's exceptions when a page cannot be made.
    Placed place(FontText::Session& session, std::uint32_t face, std::uint32_t glyph);
    /// Whether the glyph is ready, so that place() makes no GL call.
    bool isPlaced(FontText::Session& session, std::uint32_t face, std::uint32_t glyph) const;
    /// The textures holding glyphs; the first is the atlas's.
    std::size_t getPageCount() const { return pages.size(); }

private:
    // Takes over the caller's reference to `texture` and acquires `font`.
    FontMap(graphics3d::Texture2D* texture, freetype::Font* font);

    // A texture that glyphs are placed in, row by row.
    struct Page {
        graphics3d::Texture2D* texture;
        std::int32_t x;
        std::int32_t y;
        std::int32_t rowHeight;
    };

    Placed rasterise(FontText::Session& session, std::uint32_t face, std::uint32_t glyph);
    bool reserve(Page& page, std::int32_t width, std::int32_t height, std::int32_t& x,
                 std::int32_t& y);
    Page& pageFor(std::int32_t width, std::int32_t height);

    graphics3d::Texture2D* texture;
    freetype::Font* font;
    Glyph glyphs[freetype::Font::codeCount];
    std::vector<Page> pages;
    std::unordered_map<std::uint64_t, Placed> placed;
    std::int32_t largestPage = 1024;
    text::GlyphImage rendered;
};

} // namespace korvel::gui3d
