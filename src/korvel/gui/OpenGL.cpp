#include "korvel/gui/OpenGL.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui/NativeWindow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace korvel::gui {

namespace {

constexpr DWORD RequestFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

// The colour-index palette's own first entries: black, red, green and blue.
constexpr PALETTEENTRY IndexColours[] = {
    {0, 0, 0, PC_NOCOLLAPSE},
    {255, 0, 0, PC_NOCOLLAPSE},
    {0, 255, 0, PC_NOCOLLAPSE},
    {0, 0, 255, PC_NOCOLLAPSE},
};

// The intensity of one channel of palette entry `index`; a channel without bits stays dark.
BYTE channel(int index, int bits, int shift) {
    // With 3 bits at shift 3, index 37 gives (37 >> 3) & 7 = 4 and 4 * 255 / 7 = 145. The largest
    // channel value always reaches 255, and zero bits would otherwise divide by zero.
    int most = (1 << bits) - 1;
    return most > 0 ? static_cast<BYTE>(((index >> shift) & most) * 255 / most) : 0;
}

bool needsPalette(const PIXELFORMATDESCRIPTOR& format) {
    return (format.dwFlags & PFD_NEED_PALETTE) != 0 || format.iPixelType == PFD_TYPE_COLORINDEX;
}

} // namespace

OpenGL::OpenGL(const graphics::Rect& frame) : View(frame) {}

types::String OpenGL::getClassName() const {
    return View::getClassName() + ":OpenGL";
}

void OpenGL::render() {}

int OpenGL::choosePixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor) {
    descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = RequestFlags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(colorBits);
    descriptor.cAlphaBits = static_cast<BYTE>(alphaBits);
    descriptor.cAccumBits = static_cast<BYTE>(accumBits);
    descriptor.cDepthBits = static_cast<BYTE>(depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(stencilBits);
    descriptor.cAuxBuffers = static_cast<BYTE>(auxBuffers);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(hdc, &descriptor);
    // Windows accepts a pixel format for a window only once, so a later call cannot change it to
    // another one.
    if (format == 0 || !SetPixelFormat(hdc, format, &descriptor)) {
        return 0;
    }
    return format;
}

bool OpenGL::setupPixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR& descriptor) {
    int format = choosePixelFormat(hdc, descriptor);
    if (format == 0) {
        return false;
    }
    // The match is only the closest one, so the real format is read back. This also fills in the
    // palette flag and the channel bits and shifts, which the request left at zero and
    // setupPalette needs.
    DescribePixelFormat(hdc, format, sizeof(PIXELFORMATDESCRIPTOR), &descriptor);
    colorBits = descriptor.cColorBits;
    alphaBits = descriptor.cAlphaBits;
    accumBits = descriptor.cAccumBits;
    depthBits = descriptor.cDepthBits;
    stencilBits = descriptor.cStencilBits;
    auxBuffers = descriptor.cAuxBuffers;
    return true;
}

// Without a pixel format, or without a GL context for it, the child window stays and paints
// only validate it.
bool OpenGL::realize() {
    if (!View::realize()) {
        return false;
    }
    // Done once the window exists; messages handled before this do not reach this class's
    // procedure.
    SetWindowLongPtrA(getHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProcedure));
    PIXELFORMATDESCRIPTOR descriptor;
    if (!setupPixelFormat(hdc, descriptor)) {
        return false;
    }
    // The palette is in the device context before the GL context is created and made current on
    // it.
    setupPalette(descriptor);
    if (!createGlContext()) {
        return false;
    }
    graphics::Size viewport = viewportSize();
    glViewport(0, 0, static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    // Set last: until now paint and onResized see null and leave GL alone.
    renderContext = graphics3d::Context::current();
    return true;
}

bool OpenGL::createGlContext() {
    glContext = wglCreateContext(hdc);
    // A context that was created but cannot be made current is deleted below, so a failure leaves
    // both context pointers null.
    if (glContext != nullptr && wglMakeCurrent(hdc, glContext)) {
        return true;
    }
    deleteGlContext();
    return false;
}

bool OpenGL::unrealize() {
    if (glContext != nullptr) {
        // The context is released from the thread before it is deleted.
        wglMakeCurrent(nullptr, nullptr);
        deleteGlContext();
    }
    deletePalette();
    // The window side goes last, after the GL context and palette that were set up on its device
    // context.
    View::unrealize();
    return true;
}

void OpenGL::deleteGlContext() {
    if (glContext != nullptr) {
        wglDeleteContext(glContext);
    }
    glContext = nullptr;
    renderContext = nullptr;
}

void OpenGL::setupPalette(const PIXELFORMATDESCRIPTOR& format) {
    deletePalette();
    if (!needsPalette(format)) {
        return;
    }
    LogicalPalette record;
    // 4 colour bits give 16 entries; 8 or more give 256, the most the record holds.
    int count = 1 << std::min<int>(format.cColorBits, 8);
    record.entryCount = static_cast<WORD>(count);
    GetSystemPaletteEntries(hdc, 0, static_cast<UINT>(count), record.entries);
    if (format.iPixelType == PFD_TYPE_COLORINDEX) {
        // Only the first four entries are replaced, or both of a 1-bit format's two; the rest keep
        // the system colours read above. RGBA formats overwrite every entry instead.
        std::copy_n(IndexColours, std::min<int>(count, 4), record.entries);
    } else {
        for (int i = 0; i < count; ++i) {
            record.entries[i] = {channel(i, format.cRedBits, format.cRedShift),
                                 channel(i, format.cGreenBits, format.cGreenShift),
                                 channel(i, format.cBlueBits, format.cBlueShift), 0};
        }
    }
    palette = record.create();
    if (palette != nullptr) {
        SelectPalette(hdc, palette, FALSE);
        RealizePalette(hdc);
    }
}

void OpenGL::deletePalette() {
    if (palette != nullptr) {
        UnrealizeObject(palette);
        DeleteObject(palette);
        palette = nullptr;
    }
}

// Applies the transform without its translation, as only the extent matters, and cuts to whole
// pixels: a scale of 1.5 on a width of 101 gives 151.
graphics::Size OpenGL::viewportSize() const {
    const graphics::Transform<float>& t = windowTransform;
    return {static_cast<float>(static_cast<int>(t.a * bounds.width + t.b * bounds.height)),
            static_cast<float>(static_cast<int>(t.c * bounds.width + t.d * bounds.height))};
}

// The view's own context is made current first: another view's may be current on the
// loop thread, and the viewport is state of the context.
bool OpenGL::onResized(const graphics::Size&) {
    // Without a context there is nothing to adjust; realize sets the first viewport itself.
    if (renderContext == nullptr || !renderContext->makeCurrent()) {
        return true;
    }
    graphics::Size viewport = viewportSize();
    auto width = static_cast<std::int32_t>(viewport.width);
    auto height = static_cast<std::int32_t>(viewport.height);
    renderContext->frameBuffer.setSize(width, height);
    glViewport(0, 0, width, height);
    return true;
}

LRESULT OpenGL::paint() {
    // Windows keeps sending WM_PAINT while any part of the window is invalid, so this is done even
    // when nothing can be drawn.
    ValidateRect(getHwnd(), nullptr);
    if (renderContext != nullptr) {
        renderContext->makeCurrent();
        render();
        SwapBuffers(hdc);
    }
    return 0;
}

LRESULT OpenGL::selectPalette() {
    if (palette == nullptr) {
        return 0;
    }
    // Resets the palette's mapping so that RealizePalette matches it afresh to the system palette.
    // The return value of 1 tells the sender of WM_QUERYNEWPALETTE that a palette was realized.
    UnrealizeObject(palette);
    SelectPalette(context.hdc, palette, FALSE);
    RealizePalette(context.hdc);
    return 1;
}

LRESULT CALLBACK OpenGL::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Installed on the child windows of OpenGL views only.
    auto* view = static_cast<OpenGL*>(fromHandle(hwnd));
    if (view == nullptr) {
        return View::windowProcedure(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        return guardedProcedure([view] { return view->paint(); });
    case WM_QUERYNEWPALETTE:
        return view->selectPalette();
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) != hwnd) {
            return view->selectPalette();
        }
        break;
    default:
        break;
    }
    return View::windowProcedure(hwnd, message, wParam, lParam);
}

} // namespace korvel::gui
