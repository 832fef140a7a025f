/*
 * Decodes PNG bytes held in memory into an image owned by a smart pointer, and copies an image's
 * pixels into a byte vector so that tests can compare them by value.
 */
#pragma once

#include "korvel/graphics/TranslatorPNG.h"

#include "MemoryStream.h"
#include "Released.h"

#include <memory>

namespace korvel::testing {

using ImageRef = std::unique_ptr<graphics::Image, Released>;

inline ImageRef decode(MemoryInputStream& stream) {
    graphics::TranslatorPNG translator;
    return ImageRef(translator.read(&stream, -1));
}

inline ImageRef decode(const Bytes& bytes) {
    MemoryInputStream stream(bytes);
    return decode(stream);
}

inline Bytes pixelsOf(graphics::Image& image) {
    const std::uint8_t* pixels = image.lock();
    Bytes result(pixels, pixels + std::size_t(image.getRowBytes()) * image.getHeight());
    image.unlock();
    return result;
}

} // namespace korvel::testing
