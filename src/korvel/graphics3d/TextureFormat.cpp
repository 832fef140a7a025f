#include "korvel/graphics3d/TextureFormat.h"

#include "korvel/graphics/Image.h"

#include <GL/glext.h>

namespace korvel::graphics3d {

using graphics::Image;

std::int32_t internalFormat(std::uint32_t format) {
    switch (format) {
    case Image::Indexed8:
        return 1;
    case Image::Alpha8:
        return GL_ALPHA8;
    case Image::Rgb16_2:
    case Image::Rgb16_3:
        return GL_RGB4;
    case Image::DuDv16:
        return GL_DU8DV8_ATI;
    case Image::Rgb24:
    case Image::Bgr24:
        return GL_RGB8;
    case Image::Rgba32:
    case Image::Bgra32:
        return GL_RGBA8;
    default:
        return -1;
    }
}

std::int32_t pixelFormat(std::uint32_t format) {
    switch (format) {
    case Image::Indexed8:
        return GL_COLOR_INDEX;
    case Image::Alpha8:
        return GL_ALPHA;
    case Image::Rgb16_2:
    case Image::Rgb16_3:
    case Image::Rgb24:
        return GL_RGB;
    case Image::DuDv16:
        return GL_DUDV_ATI;
    case Image::Bgr24:
        return GL_BGR_EXT;
    case Image::Rgba32:
        return GL_RGBA;
    case Image::Bgra32:
        return GL_BGRA_EXT;
    default:
        return -1;
    }
}

GLenum componentType(std::uint32_t format) {
    switch (format) {
    case Image::Rgb16_2:
        return GL_UNSIGNED_SHORT_5_6_5;
    case Image::Rgb16_3:
        return GL_UNSIGNED_SHORT_5_6_5_REV;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

} // namespace korvel::graphics3d
