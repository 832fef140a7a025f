#pragma once

namespace korvel::gui3d {

/// Red, green, blue and alpha from 0 to 1; the 3D GUI draws with the first three.
struct Color {
    /// Red, 0 to 1.
    float red = 0.0f;
    /// Green, 0 to 1.
    float green = 0.0f;
    /// Blue, 0 to 1.
    float blue = 0.0f;
    /// Alpha, 0 to 1.
    float alpha = 0.0f;

    /// Whether all four agree.
    bool operator==(const Color&) const = default;
};

} // namespace korvel::gui3d
