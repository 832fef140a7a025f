#pragma once

namespace korvel::gui3d {

// Red, green, blue and alpha from 0 to 1; the 3D GUI draws with the first three.
struct Color {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    bool operator==(const Color&) const = default;
};

} // namespace korvel::gui3d
