#pragma once

#include "korvel/graphics3d/Resource.h"

#include <array>

namespace korvel::demo {

// A perspective camera: applying it loads the projection of its viewing frustum, followed by
// its camera matrix, and leaves the matrix mode as it was.
class Camera : public graphics3d::Resource {
public:
    types::String getClassName() const override;

    // With a GL context current on the calling thread.
    virtual void apply();

    float near = 10.0f;
    float far = 100.0f;
    float left = -10.0f;
    float bottom = -10.0f;
    float width = 20.0f;
    float height = 20.0f;
    // Row-major, row 0 first.
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace korvel::demo
