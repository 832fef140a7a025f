#pragma once

namespace korvel::graphics {

// Plain value records in pixels. In windows and views y grows downwards.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

// A top-left corner and a size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

} // namespace korvel::graphics
