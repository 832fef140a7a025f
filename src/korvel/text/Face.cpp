#include "korvel/text/Face.h"

#include "korvel/freetype/FreetypeException.h"

#include <ft2build.h>
#include FT_FREETYPE_H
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
    if (FT_Set_Pixel_Sizes(face, 0, pixels) == 0 || face->num_fixed_sizes <= 0) {
        return;
    }
    int closest = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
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
        FT_Done_FreeType(library);
        refuse(this->path.c_str(), index, error);
    }
    family = face->family_name;
    style = face->style_name;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    setPixelSize(face, pixelSize >= 1.0f ? static_cast<FT_UInt>(std::min(pixelSize, 65535.0f)) : 1);
    // Advances as the rasteriser's hinted glyphs have them, so shaped text lines up with its
    // bitmaps.
    shapingFont = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(shapingFont, FT_LOAD_DEFAULT);
}

Face::~Face() {
    hb_font_destroy(shapingFont);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

std::uint32_t Face::getGlyph(char32_t character) const {
    return FT_Get_Char_Index(face, character);
}

types::String Face::getName() const {
    return family + " " + style;
}

types::String Face::getClassName() const {
    return Object::getClassName() + ":Face";
}

} // namespace korvel::text
