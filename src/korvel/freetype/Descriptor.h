#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <cstdint>

namespace korvel::freetype {

// Which font is wanted: family and style names, a pixel size and a character map, given by
// its encoding identifier within the map's platform.
class Descriptor : public object::Object {
public:
    Descriptor();
    Descriptor(const Descriptor& other) = default;
    Descriptor& operator=(const Descriptor& other) = default;
    ~Descriptor() override = default;

    // The family, a space, then the style.
    types::String getName() const override;
    types::String getClassName() const override;

    types::String family;
    types::String style;
    graphics::Size size;
    std::int32_t encoding = 0;
};

} // namespace korvel::freetype
