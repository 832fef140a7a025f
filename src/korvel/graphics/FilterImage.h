#pragma once

#include "korvel/graphics/Image.h"
#include "korvel/io/Filter.h"

namespace korvel::graphics {

/// The base of filters from image to image.
class FilterImage : public io::Filter<Image> {
public:
    types::String getClassName() const override { return Filter::getClassName() + ":FilterImage"; }
};

} // namespace korvel::graphics
