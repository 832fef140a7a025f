#pragma once

#include "korvel/object/Object.h"

#include <GL/gl.h>

namespace korvel::graphics3d {

/// The GL matrix mode last selected through the stack, so that selecting it again costs no call.
class MatrixStack : public object::Object {
public:
    MatrixStack() = default;
    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;
    ~MatrixStack() override;

    /// Makes `mode` the current matrix mode, skipping a call when it already is.
    void setMode(GLenum mode);

    types::String getClassName() const override;

    /// 0 matches no GL mode, so the first setMode always reaches GL.
    GLenum mode = 0;
};

} // namespace korvel::graphics3d
