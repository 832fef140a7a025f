#pragma once

#include "korvel/graphics3d/Resource.h"

// Before GL's header, which would otherwise define APIENTRY its own way.
#include "platform/gdi.h"

#include <GL/gl.h>

#include <cstdint>

namespace korvel::graphics3d {

// One complete setting of GL's per-fragment state, applied whole by the mode stack. Users set
// the members they need after construction.
class Mode : public Resource {
public:
    // A depthFunc, stencilFunc or alphaFunc that turns its test off.
    static constexpr GLenum disabled = 0xFFFFFFFF;

    Mode() = default;
    Mode(const Mode&) = default;
    Mode& operator=(const Mode&) = default;
    // Leaves the current context's mode stack empty when this is its current mode.
    ~Mode() override;

    types::String getClassName() const override { return Resource::getClassName() + ":Mode"; }

    // Sets all of the state, every time; the blend equation and colour only where GL has
    // their entry points.
    virtual void apply();
    virtual void restore() {}

    float depthNear = 0.0f;
    float depthFar = 1.0f;
    GLenum depthFunc = GL_LEQUAL;
    bool depthMask = false;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilDepthFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;
    GLenum stencilFunc = disabled;
    std::int32_t stencilRef = 0;
    std::uint32_t stencilMask = 0xFFFFFFFF;
    std::uint32_t stencilWriteMask = 0;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    // GL's own initial equation.
    GLenum blendEquation = GL_FUNC_ADD;
    float blendColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool colorMask[4] = {true, true, true, true};
    GLenum alphaFunc = disabled;
    float alphaRef = 0.0f;
};

} // namespace korvel::graphics3d
