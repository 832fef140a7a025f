#pragma once

namespace korvel::graphics {

/// Plain value records in pixels. In windows and views y grows downwards.
struct Point {
    /// Pixels from the left.
    float x = 0.0f;
    /// Pixels from the top.
    float y = 0.0f;
};

/// A width and a height.
struct Size {
    /// Pixels across.
    float width = 0.0f;
    /// Pixels down.
    float height = 0.0f;
};

/// A top-left corner and a size.
struct Rect {
    /// The left edge.
    float x = 0.0f;
    /// The top edge.
    float y = 0.0f;
    /// Pixels across.
    float width = 0.0f;
    /// Pixels down.
    float height = 0.0f;
};

} // namespace korvel::graphics
