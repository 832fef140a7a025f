/*
 * Opens one face of a font file, sizes it, and turns its glyphs into coverage bytes. The
 * constructor must run in order: library, face, character map, size, then the HarfBuzz font, which
 * takes its scale from the sized face. Rendering goes through the face's single glyph slot, so
 * every result is copied out into the caller's image before the next glyph overwrites it. Shaping
 * and rendering load glyphs with the same flags; changing one alone would make advances and
 * bitmaps disagree.
 */
#include "korvel/text/Face.h"

#include "korvel/freetype/FreetypeException.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include <hb-ft.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvel::text {

namespace {

types::String quoted(const char* text) {
    return types::String("\"") + text + "\"";
}

[[noreturn]] void refuse(const char* path, int index, FT_Error error) {
    types::String message;
    switch (error) {
    case FT_Err_Cannot_Open_Resource:
        message = "cannot open the font file " + quoted(path);
        break;
    case FT_Err_Unknown_File_Format:
        message = quoted(path) + " is no font file FreeType reads";
        break;
    case FT_Err_Invalid_Argument:
        message = quoted(path) + " has no face " + std::to_string(index).c_str();
        break;
    default: {
        // The longest code, 0x and eight hex digits, takes 11 bytes with its terminator.
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(error));
        message = "cannot read the font file " + quoted(path) + " (FreeType error " + code + ")";
        break;
    }
    }
    throw freetype::FreetypeException(message.c_str());
}

// A face that only holds bitmaps of fixed sizes gets the one closest to the request.
void setPixelSize(FT_Face face, FT_UInt pixels) {
    // A width of 0 means the same as the height. If the call fails on a face without fixed sizes,
    // the error is passed over and the face is still used.
    if (FT_Set_Pixel_Sizes(face, 0, pixels) == 0 || face->num_fixed_sizes <= 0) {
        return;
    }
    int closest = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        // The strict comparison keeps the earlier of two equally near sizes: for 14 pixels and
        // heights 12 and 16, 12 stays.
        if (std::abs(face->available_sizes[i].height - static_cast<int>(pixels)) <
            std::abs(face->available_sizes[closest].height - static_cast<int>(pixels))) {
            closest = i;
        }
    }
    FT_Select_Size(face, closest);
}

} // namespace

Face::Face(const char* path, int index, float pixelSize)
    : path(path), index(index), pixelSize(pixelSize) {
    if (FT_Init_FreeType(&library) != 0) {
        throw freetype::FreetypeException("FreeType could not start");
    }
    if (FT_Error error = FT_New_Face(library, this->path.c_str(), index, &face); error != 0) {
        // A constructor that throws gets no destructor call, so the library is released by hand
        // here.
        FT_Done_FreeType(library);
        refuse(this->path.c_str(), index, error);
    }
    family = face->family_name;
    style = face->style_name;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // 13.7 becomes 13, anything below 1 (or not a number) becomes 1, and the cap keeps the
    // conversion in range. getPixelSize() still returns the size as requested.
    setPixelSize(face, pixelSize >= 1.0f ? static_cast<FT_UInt>(std::min(pixelSize, 65535.0f)) : 1);
    // Advances as the rasteriser's hinted glyphs have them, so shaped text lines up with its
    // bitmaps.
    shapingFont = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(shapingFont, FT_LOAD_DEFAULT);
}

Face::~Face() {
    // The HarfBuzz font holds its own reference to the face, so it goes first; the library goes
    // last because ending it frees what the face stands on.
    hb_font_destroy(shapingFont);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

std::uint32_t Face::getGlyph(char32_t character) const {
    return FT_Get_Char_Index(face, character);
}

bool Face::render(std::uint32_t glyph, GlyphImage& image) {
    // Emptied before loading, so that each failure below leaves an empty image; clear() keeps the
    // storage.
    image.coverage.clear();
    image.width = 0;
    image.height = 0;
    image.bearingX = 0.0f;
    image.bearingY = 0.0f;
    image.advance = 0.0f;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    // Other pixel modes are converted to one byte a pixel of as many levels as they had.
    FT_Bitmap converted;
    // An initialised bitmap may be passed to FT_Bitmap_Done even if nothing was converted into it.
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* bitmap = &slot->bitmap;
    const bool gray = bitmap->pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!gray) {
        if (FT_Bitmap_Convert(library, bitmap, &converted, 1) != 0) {
            FT_Bitmap_Done(library, &converted);
            return false;
        }
        bitmap = &converted;
    }
    // As the atlases scale them: grey levels by 255 over their count, truncated, and the
    // few levels of other modes by 255 over the highest.
    const unsigned levels = std::max(bitmap->num_grays, static_cast<unsigned short>(2));
    const unsigned divisor = gray ? levels : levels - 1;
    image.width = static_cast<std::int32_t>(bitmap->width);
    image.height = static_cast<std::int32_t>(bitmap->rows);
    image.coverage.resize(std::size_t(bitmap->width) * bitmap->rows);
    // Source rows are a pitch apart, which may include padding, while the image's rows are packed.
    // With 3 rows and a pitch of -4, row 0 is read from offset 8.
    const int pitch = bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch;
    for (unsigned row = 0; bitmap->buffer != nullptr && row < bitmap->rows; ++row) {
        // A negative pitch stores the rows bottom-up.
        const unsigned char* source =
            bitmap->buffer +
            std::size_t(pitch) * (bitmap->pitch < 0 ? bitmap->rows - 1 - row : row);
        for (unsigned column = 0; column < bitmap->width; ++column) {
            image.coverage[std::size_t(row) * bitmap->width + column] =
                static_cast<std::uint8_t>(std::min(source[column] * 255u / divisor, 255u));
        }
    }
    // Only now, since `bitmap` may point at the converted copy.
    FT_Bitmap_Done(library, &converted);
    // Metrics are in 64ths of a pixel: 640 is 10 pixels.
    image.advance = static_cast<float>(slot->metrics.horiAdvance) / 64.0f;
    image.bearingX = static_cast<float>(slot->metrics.horiBearingX) / 64.0f;
    image.bearingY = static_cast<float>(slot->metrics.horiBearingY) / 64.0f;
    return true;
}

types::String Face::getName() const {
    return family + " " + style;
}

types::String Face::getClassName() const {
    return Object::getClassName() + ":Face";
}

} // namespace korvel::text
