/*
 * Ties a GL drawing surface to its window and caches the window's size, which is read at
 * construction and again after each resize made through setSize.
 */
#include "korvel/graphics3d/FrameBuffer.h"

namespace korvel::graphics3d {

// deviceContext is declared before window in the class, so it is already set when WindowFromDC
// reads it.
FrameBuffer::FrameBuffer() : deviceContext(wglGetCurrentDC()), window(WindowFromDC(deviceContext)) {
    refreshSize();
}

FrameBuffer::~FrameBuffer() = default;

void FrameBuffer::setSize(std::int32_t newWidth, std::int32_t newHeight) {
    // The flags make Windows ignore the null window and the 0, 0 position.
    SetWindowPos(window, nullptr, 0, 0, newWidth, newHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOSENDCHANGING);
    // Windows may limit the requested size, so the real one is read back.
    refreshSize();
}

void FrameBuffer::refreshSize() {
    RECT rect{};
    if (GetWindowRect(window, &rect)) {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
}

types::String FrameBuffer::getClassName() const {
    return Object::getClassName() + ":FrameBuffer";
}

} // namespace korvel::graphics3d
