#pragma once

// The X input method of one thread's connection, through which key presses become text:
// dead keys and compose sequences give their characters, and input method programs their
// words. Each top-level window has an input context of its own, made when first needed.
// Without an input method, a key gives the ISO 8859-1 character of its key symbol.

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>

namespace korvel::platform {

class InputMethod {
public:
    explicit InputMethod(Display* display);
    ~InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Whether the input method took `event` for itself, as part of a sequence it composes.
    bool filter(XEvent& event);
    // The characters that the key press `event` on the top-level window `top` gives.
    std::u32string charactersOf(XKeyEvent& event, ::Window top);
    void focusChanged(::Window top, bool focused);
    // Before `top` is destroyed.
    void forget(::Window top);

private:
    XIC contextOf(::Window top);
    static void methodDestroyed(XIM method, XPointer self, XPointer);

    XIM method;
    std::unordered_map<::Window, XIC> contexts;
};

} // namespace korvel::platform
