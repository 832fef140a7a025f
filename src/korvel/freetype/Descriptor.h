#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <cstdint>

namespace korvel::freetype {

/// Which font is wanted: family and style names, a pixel size and a character map, given by
/// its encoding identifier within the map's platform.
class Descriptor : public object::Object {
public:
    Descriptor();
    /// A copy of every field.
    Descriptor(const Descriptor& other) = default;
    /// Takes every field of `other`.
    Descriptor& operator=(const Descriptor& other) = default;
    ~Descriptor() override = default;

    /// The family, a space, then the style.
    types::String getName() const override;
    types::String getClassName() const override;

    /// The family name.
    types::String family;
    /// The style name.
    types::String style;
    /// The size in pixels, across and down.
    graphics::Size size;
    /// The character map's encoding identifier.
    std::int32_t encoding = 0;
};

} // namespace korvel::freetype
