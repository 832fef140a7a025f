#pragma once

#include "korvel/gui/View.h"

#include "platform/gdi.h"
#include "platform/user.h"

namespace korvel::graphics3d {
class Context;
}

namespace korvel::gui {

// A view whose child window carries an OpenGL rendering context. Realized on the loop
// thread, it sets a pixel format, a palette where the display needs one and a GL context;
// from then on every paint makes the context current, calls render() and swaps the buffers.
class OpenGL : public View {
public:
    explicit OpenGL(const graphics::Rect& frame);

    types::String getClassName() const override;
    // Subclasses call this first and make their GL objects once it returned true: the
    // view's GL context is current then.
    bool realize() override;
    // Subclasses release their GL objects first, while the context still exists.
    bool unrealize() override;
    // Keeps the frame buffer and the viewport the size of the view.
    bool onResized(const graphics::Size& size) override;
    // Draws one frame, on the loop thread with the view's GL context current.
    virtual void render();

    // Fills `descriptor` from the request fields and sets the format chosen for it on
    // `hdc`; the format's index, or 0 when there is none or it was refused.
    int choosePixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor);
    // choosePixelFormat, then the request fields take the granted values.
    bool setupPixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor);

    // The buffers to ask for, set before the view is realized; afterwards what was granted.
    // Only the low 8 bits of each reach the request.
    int getColorBits() const { return colorBits; }
    int getAlphaBits() const { return alphaBits; }
    int getStencilBits() const { return stencilBits; }
    int getAccumBits() const { return accumBits; }
    int getDepthBits() const { return depthBits; }
    int getAuxBuffers() const { return auxBuffers; }
    void setColorBits(int bits) { colorBits = bits; }
    void setAlphaBits(int bits) { alphaBits = bits; }
    void setStencilBits(int bits) { stencilBits = bits; }
    void setAccumBits(int bits) { accumBits = bits; }
    void setDepthBits(int bits) { depthBits = bits; }
    void setAuxBuffers(int count) { auxBuffers = count; }

    // While realized, on the loop thread.
    graphics3d::Context* getRenderContext() const { return renderContext; }
    HGLRC getGlContext() const { return glContext; }
    HPALETTE getPalette() const { return palette; }

    // The procedure of an OpenGL view's child window: paints and palette messages here,
    // everything else as for every view.
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Gives the view's device context the logical palette that the pixel format `format`
    // needs, selected and realized, in place of the view's earlier one; formats that need
    // none get none.
    void setupPalette(const PIXELFORMATDESCRIPTOR& format);

    graphics3d::Context* renderContext = nullptr;
    int colorBits = 32;
    int alphaBits = 0;
    int stencilBits = 0;
    int accumBits = 0;
    int depthBits = 0;
    int auxBuffers = 0;
    HGLRC glContext = nullptr;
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
