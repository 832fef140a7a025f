#pragma once

#include "korvel/gui/View.h"

#include "platform/gdi.h"
#include "platform/user.h"

namespace korvel::graphics3d {
class Context;
}

namespace korvel::gui {

/// A view whose child window carries an OpenGL rendering context. Realized on the loop
/// thread, it sets a pixel format, a palette where the display needs one and a GL context;
/// from then on every paint makes the context current, calls render() and swaps the buffers.
class OpenGL : public View {
public:
    /// An OpenGL view with the given frame; its pixel format is chosen when it is realized.
    explicit OpenGL(const graphics::Rect& frame);

    types::String getClassName() const override;
    /// Subclasses call this first and make their GL objects once it returned true: the
    /// view's GL context is current then.
    bool realize() override;
    /// Subclasses release their GL objects first, while the context still exists.
    bool unrealize() override;
    /// Keeps the frame buffer and the viewport the size of the view.
    bool onResized(const graphics::Size& size) override;
    /// Draws one frame, on the loop thread with the view's GL context current.
    virtual void render();

    /// Fills `descriptor` from the request fields and sets the format chosen for it on
    /// `hdc`; the format's index, or 0 when there is none or it was refused.
    int choosePixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor);
    /// choosePixelFormat, then the request fields take the granted values.
    bool setupPixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor);

    /// The buffers to ask for, set before the view is realized; afterwards what was granted.
    /// Only the low 8 bits of each reach the request.
    int getColorBits() const { return colorBits; }
    /// The alpha bits asked of the pixel format.
    int getAlphaBits() const { return alphaBits; }
    /// The stencil bits asked of the pixel format.
    int getStencilBits() const { return stencilBits; }
    /// The accumulation bits asked of the pixel format.
    int getAccumBits() const { return accumBits; }
    /// The depth bits asked of the pixel format.
    int getDepthBits() const { return depthBits; }
    /// The auxiliary buffers asked of the pixel format.
    int getAuxBuffers() const { return auxBuffers; }
    /// Asks for `bits` of colour; takes effect when the view is realized.
    void setColorBits(int bits) { colorBits = bits; }
    /// Asks for `bits` of alpha.
    void setAlphaBits(int bits) { alphaBits = bits; }
    /// Asks for `bits` of stencil.
    void setStencilBits(int bits) { stencilBits = bits; }
    /// Asks for `bits` of accumulation buffer.
    void setAccumBits(int bits) { accumBits = bits; }
    /// Asks for `bits` of depth.
    void setDepthBits(int bits) { depthBits = bits; }
    /// Asks for `count` auxiliary buffers.
    void setAuxBuffers(int count) { auxBuffers = count; }

    /// While realized, on the loop thread.
    graphics3d::Context* getRenderContext() const { return renderContext; }
    /// The view's GL context, or null while it is not realized.
    HGLRC getGlContext() const { return glContext; }
    /// The view's palette on a palette display, or null.
    HPALETTE getPalette() const { return palette; }

    /// The procedure of an OpenGL view's child window: paints and palette messages here,
    /// everything else as for every view.
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    /// Gives the view's device context the logical palette that the pixel format `format`
    /// needs, selected and realized, in place of the view's earlier one; formats that need
    /// none get none.
    void setupPalette(const PIXELFORMATDESCRIPTOR& format);

    /// The rendering context record of the view's GL context.
    graphics3d::Context* renderContext = nullptr;
    /// The colour bits asked for.
    int colorBits = 32;
    /// The alpha bits asked for.
    int alphaBits = 0;
    /// The stencil bits asked for.
    int stencilBits = 0;
    /// The accumulation bits asked for.
    int accumBits = 0;
    /// The depth bits asked for.
    int depthBits = 0;
    /// The auxiliary buffers asked for.
    int auxBuffers = 0;
    /// The view's GL context.
    HGLRC glContext = nullptr;
    /// The view's palette.
    HPALETTE palette = nullptr;

private:
    bool createGlContext();
    void deleteGlContext();
    void deletePalette();
    graphics::Size viewportSize() const;
    LRESULT paint();
    LRESULT selectPalette();
};

} // namespace korvel::gui
