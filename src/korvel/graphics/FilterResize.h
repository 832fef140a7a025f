#pragma once

#include "korvel/graphics/FilterImage.h"

#include <cstdint>

namespace korvel::graphics {

/// Scales an image to a fixed size by nearest-neighbour sampling: every target pixel is an
/// exact copy of one source pixel.
class FilterResize : public FilterImage {
public:
    /// A filter that resizes images to the given size.
    FilterResize(std::int32_t targetWidth, std::int32_t targetHeight);

    /// Null when the source's bits-per-pixel field is not 8, 16, 24 or 32, when either image
    /// is empty, or when memory for the result cannot be had.
    Image* filter(Image* source) override;

    types::String getClassName() const override {
        return FilterImage::getClassName() + ":FilterResize";
    }

private:
    std::int32_t targetWidth;
    std::int32_t targetHeight;
};

} // namespace korvel::graphics
