/*
 * Turns a font's glyphs into texture cells: the atlas is uploaded whole at creation, and a glyph
 * it lacks is rendered through the caller's open session, uploaded and remembered. A request in
 * place() tries the code table, then the placed records, and last rasterise(), which picks a page
 * and a cell in it. Pages fill left to right and top to bottom, and only the last one takes new
 * glyphs.
 */
#include "korvel/gui3d/FontMap.h"

#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/object/Ref.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace korvel::gui3d {

namespace {

// The record of `glyph` in a texture of 1 / inverseWidth by 1 / inverseHeight texels.
FontMap::Glyph recordOf(const freetype::Font::Glyph& glyph, float inverseWidth,
                        float inverseHeight) {
    // In a texture 256 texels wide, a cell at x 64 and 16 wide runs from 0.25 to 0.3125. The
    // descent is negative for a glyph that ends above the baseline: height 3 and bearingY 9 give
    // -6.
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

// Each glyph of a page is uploaded with a border of one empty texel, so that filtering at
// its edges never takes in a neighbour.
constexpr std::int32_t border = 1;

// Glyph indices repeat from face to face, so the face takes the upper 32 bits: face 1, glyph 5
// gives 0x100000005.
std::uint64_t keyOf(std::uint32_t face, std::uint32_t glyph) {
    return std::uint64_t{face} << 32 | glyph;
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
        // The constructor takes over the texture's reference, so a failed upload before it has to
        // release the texture here.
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
    // The atlas's last row of cells ends in an empty row of spacing, so new glyphs start
    // right below it.
    pages.push_back({texture, 0, font->getAtlas().getHeight(), 0});
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A reported 4096 gives pages of 1024 and a reported 512 gives 512; the floor of 64 also
    // covers a query that leaves the 0 in place.
    largestPage = std::clamp<std::int32_t>(largest, 64, largestPage);
}

FontMap::~FontMap() {
    // The first page is the atlas texture, which is released once below, so the loop starts at the
    // second.
    for (std::size_t n = 1; n < pages.size(); ++n) {
        pages[n].texture->release();
    }
    texture->release();
    font->release();
}

// These are the tests place() makes before it rasterises; the two must stay matched for the answer
// to hold.
bool FontMap::isPlaced(FontText::Session& session, std::uint32_t face, std::uint32_t glyph) const {
    return session.codeOf(face, glyph) >= 0 || placed.find(keyOf(face, glyph)) != placed.end();
}

FontMap::Placed FontMap::place(FontText::Session& session, std::uint32_t face,
                               std::uint32_t glyph) {
    if (int code = session.codeOf(face, glyph); code >= 0) {
        return {glyphs[code], texture};
    }
    if (auto found = placed.find(keyOf(face, glyph)); found != placed.end()) {
        return found->second;
    }
    return rasterise(session, face, glyph);
}

FontMap::Placed FontMap::rasterise(FontText::Session& session, std::uint32_t face,
                                   std::uint32_t glyph) {
    Placed result{{}, texture};
    session.render(face, glyph, rendered);
    result.glyph.advance = rendered.advance;
    result.glyph.bearingX = rendered.bearingX;
    result.glyph.bearingY = rendered.bearingY;
    const std::int32_t width = rendered.width + 2 * border;
    const std::int32_t height = rendered.height + 2 * border;
    if (rendered.width > 0 && rendered.height > 0 && width <= largestPage &&
        height <= largestPage) {
        Page& page = pageFor(width, height);
        std::int32_t x = 0;
        std::int32_t y = 0;
        // pageFor() has already tried this cell on a copy of the page, so it fits.
        reserve(page, width, height, x, y);
        auto image = object::Ref<graphics::Image>::adopt(
            new graphics::Image(graphics::Image::Alpha8, width, height));
        std::uint8_t* pixels = image->lock();
        if (pixels != nullptr) {
            std::memset(pixels, 0, std::size_t(width) * std::size_t(height));
            for (std::int32_t row = 0; row < rendered.height; ++row) {
                // A glyph 5 texels wide makes image rows of 7, so its first texel lands at 1 * 7 +
                // 1 = 8.
                std::memcpy(pixels + std::size_t(row + border) * width + border,
                            rendered.coverage.data() + std::size_t(row) * rendered.width,
                            std::size_t(rendered.width));
            }
            image->unlock();
            page.texture->update(image.get(), x, y);
            const float inverseWidth = 1.0f / static_cast<float>(page.texture->width());
            const float inverseHeight = 1.0f / static_cast<float>(page.texture->height());
            freetype::Font::Glyph cell;
            // The cell leaves out the border, so the empty texels are not drawn as part of the
            // glyph.
            cell.x = x + border;
            cell.y = y + border;
            cell.width = rendered.width;
            cell.height = rendered.height;
            cell.advanceX = rendered.advance;
            cell.bearingX = rendered.bearingX;
            cell.bearingY = rendered.bearingY;
            result = {recordOf(cell, inverseWidth, inverseHeight), page.texture};
        }
    }
    // Glyphs without ink or too large for a page are stored too, with their metrics and an empty
    // cell, so they are not rendered again on each draw.
    placed.emplace(keyOf(face, glyph), result);
    return result;
}

// Places `width` by `height` texels in the page's current row, or a new row below it.
bool FontMap::reserve(Page& page, std::int32_t width, std::int32_t height, std::int32_t& x,
                      std::int32_t& y) {
    // At x 250 in a page 256 wide, a cell 10 wide moves to a new row, below the tallest cell of
    // the finished one.
    if (page.x + width > page.texture->width()) {
        page.y += page.rowHeight;
        page.x = 0;
        page.rowHeight = 0;
    }
    if (page.x + width > page.texture->width() || page.y + height > page.texture->height()) {
        return false;
    }
    x = page.x;
    y = page.y;
    page.x += width;
    page.rowHeight = std::max(page.rowHeight, height);
    return true;
}

// The last page while the glyph fits in it, else a new one.
FontMap::Page& FontMap::pageFor(std::int32_t width, std::int32_t height) {
    // reserve() can move the page's position even when it fails, so the trial works on a copy.
    Page probe = pages.back();
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (reserve(probe, width, height, x, y)) {
        return pages.back();
    }
    // Room is made first, so push_back cannot throw and leave the new texture without an owner.
    pages.reserve(pages.size() + 1);
    graphics3d::Texture2D* page =
        graphics3d::Texture2D::create(graphics::Image::Alpha8, {largestPage, largestPage}, 1);
    pages.push_back({page, 0, 0, 0});
    return pages.back();
}

types::String FontMap::getClassName() const {
    return Object::getClassName() + ":FontMap";
}

} // namespace korvel::gui3d
