#pragma once

#include "korvel/object/Object.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <cstdint>

namespace korvel::graphics3d {

/// The window a GL context draws into, with the size of its whole window rectangle in pixels.
class FrameBuffer : public object::Object {
public:
    /// Records the device context current on the calling thread and its window.
    FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    ~FrameBuffer() override;

    /// Resizes the window without moving it and keeps the size it then really has.
    void setSize(std::int32_t newWidth, std::int32_t newHeight);
    /// Reads the window's size again; a window that is gone leaves the size as it was.
    void refreshSize();

    types::String getClassName() const override;

    /// The size as last read from the window.
    std::int32_t getWidth() const { return width; }
    /// The frame buffer's height in pixels.
    std::int32_t getHeight() const { return height; }
    /// The device context drawn into.
    HDC getDeviceContext() const { return deviceContext; }
    /// The window drawn into.
    HWND getWindow() const { return window; }

private:
    std::int32_t width = 0;
    std::int32_t height = 0;
    HDC deviceContext;
    HWND window;
};

} // namespace korvel::graphics3d
