#pragma once

#include "korvel/freetype/Descriptor.h"
#include "korvel/graphics/Image.h"
#include "korvel/object/Object.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace korvel::freetype {

class FontFactory;

/// A face rasterised once, at one pixel size, for the character codes 0 to 255: an Alpha8
/// atlas with one cell per distinct glyph in 16 columns, and one glyph record per code.
/// Fonts are made by FontFactory and are read-only afterwards.
class Font : public object::Object {
public:
    /// A character's cell in the atlas and its metrics in pixels; all zero when its glyph
    /// could not be loaded or rendered.
    struct Glyph {
        /// The cell's left edge in the atlas.
        std::int32_t x = 0;
        /// The cell's top edge in the atlas.
        std::int32_t y = 0;
        /// The glyph's width.
        std::int32_t width = 0;
        /// The glyph's height.
        std::int32_t height = 0;
        /// How far the pen moves across after the glyph.
        float advanceX = 0.0f;
        /// How far the pen moves down after the glyph.
        float advanceY = 0.0f;
        /// From the pen to the glyph's left edge.
        float bearingX = 0.0f;
        /// From the baseline up to the bitmap's top edge.
        float bearingY = 0.0f;
    };

    /// The character codes a font holds: 0 to 255.
    static constexpr int codeCount = 256;
    /// The atlas's cells across.
    static constexpr int atlasColumns = 16;

    /// An empty atlas of `atlasSize` (no pixel memory yet) and zero glyph records.
    Font(const Descriptor& descriptor, graphics::Image::Dimensions atlasSize);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override = default;

    /// The request as fulfilled: the face's own names, the requested size and the encoding
    /// of the character map in use (0 when the requested one was not there).
    const Descriptor& getDescriptor() const { return descriptor; }
    /// The image of every glyph, one cell each.
    graphics::Image& getAtlas() { return atlas; }
    /// The image of every glyph, one cell each.
    const graphics::Image& getAtlas() const { return atlas; }
    /// The cell and metrics of a character.
    const Glyph& getGlyph(unsigned char code) const { return glyphs[code]; }
    /// The face's glyph that a character code shows, through the character map in use.
    std::uint32_t getGlyphIndex(unsigned char code) const { return glyphIndices[code]; }
    /// The file the font was read from, or empty when it was loaded from an open file whose
    /// path it was not told.
    const types::String& getPath() const { return path; }

    /// What a layer above keeps with a font, made on first request and destroyed with it.
    class Attachment {
    public:
        virtual ~Attachment() = default;
    };
    /// The attachment, made by `make` on the first request. Safe from any thread.
    Attachment& getAttachment(std::unique_ptr<Attachment> (*make)(const Font&)) const;

    types::String getName() const override;
    types::String getClassName() const override;

private:
    friend class FontFactory;

    Descriptor descriptor;
    graphics::Image atlas;
    Glyph glyphs[codeCount];
    std::uint32_t glyphIndices[codeCount] = {};
    types::String path;
    mutable std::mutex attachmentLock;
    mutable std::unique_ptr<Attachment> attachment;
};

} // namespace korvel::freetype
