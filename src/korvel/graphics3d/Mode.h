#pragma once

#include "korvel/graphics3d/Resource.h"

// Before GL's header, which would otherwise define APIENTRY its own way.
#include "platform/gdi.h"

#include <GL/gl.h>

#include <cstdint>

namespace korvel::graphics3d {

/// One complete setting of GL's per-fragment state, applied whole by the mode stack. Users set
/// the members they need after construction.
class Mode : public Resource {
public:
    /// A depthFunc, stencilFunc or alphaFunc that turns its test off.
    static constexpr GLenum disabled = 0xFFFFFFFF;

    Mode() = default;
    /// A copy of every setting.
    Mode(const Mode&) = default;
    /// Takes every setting of `other`.
    Mode& operator=(const Mode&) = default;
    /// Leaves the current context's mode stack empty when this is its current mode.
    ~Mode() override;

    types::String getClassName() const override { return Resource::getClassName() + ":Mode"; }

    /// Sets all of the state, every time; the blend equation and colour only where GL has
    /// their entry points.
    virtual void apply();
    /// Hook: undoes what a subclass's apply() did beyond the fields.
    virtual void restore() {}

    /// The near end of the depth range.
    float depthNear = 0.0f;
    /// The far end of the depth range.
    float depthFar = 1.0f;
    /// The depth test, or `disabled`.
    GLenum depthFunc = GL_LEQUAL;
    /// Whether depth values are written.
    bool depthMask = false;
    /// What a failed stencil test does to the stencil value.
    GLenum stencilFail = GL_KEEP;
    /// What a failed depth test does to the stencil value.
    GLenum stencilDepthFail = GL_KEEP;
    /// What passing both tests does to the stencil value.
    GLenum stencilPass = GL_KEEP;
    /// The stencil test, or `disabled`.
    GLenum stencilFunc = disabled;
    /// The stencil test's reference value.
    std::int32_t stencilRef = 0;
    /// The bits the stencil test compares.
    std::uint32_t stencilMask = 0xFFFFFFFF;
    /// The stencil bits that are written.
    std::uint32_t stencilWriteMask = 0;
    /// The source blend factor.
    GLenum blendSrc = GL_ONE;
    /// The destination blend factor.
    GLenum blendDst = GL_ZERO;
    /// GL's own initial equation.
    GLenum blendEquation = GL_FUNC_ADD;
    /// The constant blend colour.
    float blendColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    /// Which of red, green, blue and alpha are written.
    bool colorMask[4] = {true, true, true, true};
    /// The alpha test, or `disabled`.
    GLenum alphaFunc = disabled;
    /// The alpha test's reference value.
    float alphaRef = 0.0f;
};

} // namespace korvel::graphics3d
