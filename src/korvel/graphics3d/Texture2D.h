#pragma once

#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Texture.h"

#include <cstdint>

namespace korvel::graphics3d {

/// A 2D texture with power-of-two sides, made from images.
class Texture2D : public Texture {
public:
    /// GL generates the mipmaps from level 0 (create's `levels` and `mipmap`).
    static constexpr int generatedMipmaps = -2;
    /// Every image of the chain is uploaded as a level, without GL generation.
    static constexpr int allLevels = -1;

    /// Reads the size of level 0 and leaves the texture bound to GL_TEXTURE_2D.
    explicit Texture2D(GLuint textureId);
    /// Deletes the GL texture object.
    ~Texture2D() override;

    types::String getClassName() const override { return Texture::getClassName() + ":Texture2D"; }

    /// A texture holding `image`, resized to power-of-two sides, and the images chained after
    /// it as further levels: `levels` is generatedMipmaps, allLevels (at most 256) or the most
    /// levels to upload, leaving GL generation as it is. An Indexed8 image with a palette shows
    /// the palette's colours. Throws TypeException for a format without a GL form and
    /// TextureException when GL fails or the pixels cannot be had; no texture is left behind.
    static Texture2D* create(graphics::Image* image, int levels);
    /// An empty texture of the power-of-two size at or above `size`, with GL mipmap generation
    /// on when `mipmap` is generatedMipmaps.
    static Texture2D* create(std::uint32_t format, graphics::Image::Dimensions size, int mipmap);

    /// Writes `image` into `level` from texel (0, 0). Throws TypeException for a format without
    /// a pixel format and TextureException when the pixels cannot be had.
    bool update(graphics::Image* image, int level);
    /// Writes `image` into level 0 with its top-left pixel at texel (x, y), binding the
    /// texture on unit 0 as bind() does. Throws as update() does.
    bool update(graphics::Image* image, std::int32_t x, std::int32_t y);

    /// The smallest power of two not below `side`; 1 for sides of 1 or less.
    static std::int32_t powerOfTwo(std::int32_t side);

    /// The width of the first level in pixels.
    std::int32_t width() const { return levelWidth; }
    /// The height of the first level in pixels.
    std::int32_t height() const { return levelHeight; }

private:
    std::int32_t levelWidth = 0;
    std::int32_t levelHeight = 0;
};

} // namespace korvel::graphics3d
