/*
 * Reads and writes single pixels of a packed RGB picture and saves it as a PNG, reporting failures
 * as text that starts with the path.
 */
#include "platform/testing/Picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace korvel::platform::testing {

std::array<int, 3> Picture::at(int x, int y) const {
    // Rows follow each other without padding, three bytes a pixel: with width 10, pixel (2, 1)
    // starts at (10 + 2) * 3 = 36. Coordinates must lie inside the picture.
    std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

void Picture::set(int x, int y, const std::array<int, 3>& color) {
    std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
    for (std::size_t i = 0; i < 3; ++i) {
        rgb[offset + i] = static_cast<std::uint8_t>(color[i]);
    }
}

bool writePng(const Picture& picture, const std::string& path, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_stdio(&image, file.get(), 0, picture.rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Flushed here because the result of the closing fclose is discarded, and a full disk may show
    // only now.
    if (std::fflush(file.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace korvel::platform::testing
