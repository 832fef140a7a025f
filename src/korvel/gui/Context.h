#pragma once

#include "korvel/object/Object.h"

#include "platform/gdi.h"
#include "platform/user.h"

namespace korvel::gui {

/// The native window and device context that a window or view paints into. Its owner fills
/// it while its native window exists and empties it afterwards; the context releases nothing.
class Context : public object::Object {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override;

    /// Records the native window and its device context.
    void set(HWND window, HDC deviceContext) {
        hwnd = window;
        hdc = deviceContext;
    }
    /// Forgets both.
    void clear() { set(nullptr, nullptr); }

    types::String getClassName() const override;

    /// The native window.
    HWND hwnd = nullptr;
    /// Its device context.
    HDC hdc = nullptr;
};

} // namespace korvel::gui
