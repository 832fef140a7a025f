#pragma once

// How the pixels of an Image format code go to GL when a texture is made of them.

// Before GL's header, which would otherwise define APIENTRY its own way.
#include "platform/gdi.h"

#include <GL/gl.h>

#include <cstdint>

namespace korvel::graphics3d {

/// The GL internal format and pixel format of an Image format code; -1 when it has none.
std::int32_t internalFormat(std::uint32_t format);
std::int32_t pixelFormat(std::uint32_t format);
/// The GL component type of an upload: packed 5-6-5 for the two 16-bit colour layouts, whose
/// pixels are two bytes, one byte per component for every other format.
GLenum componentType(std::uint32_t format);

} // namespace korvel::graphics3d
