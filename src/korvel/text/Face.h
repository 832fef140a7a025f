#pragma once

#include "korvel/object/Object.h"
#include "korvel/text/GlyphImage.h"
#include "korvel/types/String.h"

#include <cstdint>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace korvel::text {

/// One face of a font file at one pixel size, read by FreeType and shaped with by HarfBuzz.
/// Each face has a FreeType library of its own, so faces used on different threads share no
/// FreeType state; one face is used by one thread at a time.
class Face : public object::Object {
public:
    /// Opens face `index` of the file at `path` at `pixelSize` (truncated to whole pixels, as
    /// fonts are rasterised). Throws freetype::FreetypeException naming the file and the
    /// reason when it cannot be read or holds no such face.
    Face(const char* path, int index, float pixelSize);
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() override;

    /// The font file.
    const types::String& getPath() const { return path; }
    /// The face's index in its file.
    int getIndex() const { return index; }
    /// The size in pixels.
    float getPixelSize() const { return pixelSize; }
    /// The family name.
    const types::String& getFamily() const { return family; }
    /// The style name.
    const types::String& getStyle() const { return style; }

    /// The glyph of a character in the face's Unicode map; 0, the missing-glyph box, when the
    /// face has none.
    std::uint32_t getGlyph(char32_t character) const;
    /// Whether the face draws the character.
    bool hasGlyph(char32_t character) const { return getGlyph(character) != 0; }

    /// Renders a glyph of the face, hinted as it is shaped, into `image`, whose storage is
    /// reused; false, with an empty image, when the glyph does not load or render.
    bool render(std::uint32_t glyph, GlyphImage& image);

    /// The FreeType face.
    FT_FaceRec_* getFreetypeFace() const { return face; }
    /// The HarfBuzz font over the face.
    hb_font_t* getShapingFont() const { return shapingFont; }

    /// The family, a space, then the style.
    types::String getName() const override;
    types::String getClassName() const override;

private:
    types::String path;
    int index;
    float pixelSize;
    types::String family;
    types::String style;
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
    hb_font_t* shapingFont = nullptr;
};

} // namespace korvel::text
