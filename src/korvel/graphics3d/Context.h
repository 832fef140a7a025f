#pragma once

#include "korvel/container/Chain.h"
#include "korvel/container/Chainable.h"
#include "korvel/graphics3d/Extensions.h"
#include "korvel/graphics3d/FrameBuffer.h"
#include "korvel/graphics3d/LightStack.h"
#include "korvel/graphics3d/MaterialStack.h"
#include "korvel/graphics3d/MatrixStack.h"
#include "korvel/graphics3d/ModeStack.h"
#include "korvel/graphics3d/ShaderStack.h"
#include "korvel/graphics3d/TextureStack.h"
#include "korvel/object/Object.h"

#include "platform/gdi.h"
#include "platform/user.h"

namespace korvel::graphics3d {

/// The framework's record of one GL rendering context: its handles, entry points, drawing
/// surface and the caches of GL state the framework keeps for it. Records live until the
/// process ends, held by `contexts`.
class Context : public object::Object, public container::Chainable<Context> {
public:
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override;

    /// The record of the GL context current on the calling thread, made on first use.
    /// Throws Graphics3dException when no GL context is current.
    static Context* current();
    /// Makes the record of the GL context current on the calling thread and remembers it as
    /// the thread's current record. Throws Graphics3dException when no GL context is current.
    static Context* create();
    /// The calling thread's remembered record, without any lookup; null before the thread
    /// first had one.
    static Context* remembered();

    /// Binds this record's GL context on the calling thread; false, changing nothing, when the
    /// system refuses.
    bool makeCurrent();

    types::String getClassName() const override;

    /// The GL extensions and entry points of the context.
    Extensions extensions;
    /// The frame buffer's size and selection.
    FrameBuffer frameBuffer;
    /// The matrices.
    MatrixStack matrixStack;
    /// The materials.
    MaterialStack materialStack;
    /// The lights.
    LightStack lightStack;
    /// The bound textures.
    TextureStack textureStack;
    /// The shader programs.
    ShaderStack shaderStack;
    /// The depth, stencil, blend and alpha modes.
    ModeStack modeStack;

    /// The handles the record was made for; they never change.
    HDC getDeviceContext() const { return deviceContext; }
    /// The window the context draws in.
    HWND getWindow() const { return window; }
    /// The GL context.
    HGLRC getGlContext() const { return glContext; }

private:
    Context();

    HDC deviceContext;
    HWND window;
    HGLRC glContext;
};

/// Every record ever made, in creation order.
extern container::Chain<Context> contexts;

} // namespace korvel::graphics3d
