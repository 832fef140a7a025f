/*
 * Registers window classes from a NativeClass description and converts paint rectangles from edges
 * to position and size.
 */
#include "korvel/gui/NativeWindow.h"

#include "korvel/gui/Window.h"

namespace korvel::gui {

ATOM registerNativeClass(const NativeClass& nativeClass) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = nativeClass.style;
    windowClass.lpfnWndProc = nativeClass.procedure;
    // Extra bytes reserved in each window of the class, which Windows sets to zero.
    windowClass.cbWndExtra = nativeClass.windowBytes;
    windowClass.hInstance = Window::getInstance();
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(5);
    windowClass.lpszClassName = nativeClass.name;
    // The result is 0 when registration fails, for instance for a name already registered.
    return RegisterClassExA(&windowClass);
}

graphics::Rect paintArea(const PAINTSTRUCT& paint) {
    const RECT& r = paint.rcPaint;
    return {static_cast<float>(r.left), static_cast<float>(r.top),
            static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)};
}

} // namespace korvel::gui
