#pragma once

// The X selections the process's windows own: for CLIPBOARD and PRIMARY, the window that
// serves it and the text it offers (UTF-8, lines ended with LF). Any thread may claim or
// read; the owner window's thread answers other programs' requests from here.

#include "platform/user.h"

#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace korvel::platform {

enum class Selection { Clipboard, Primary };

class Selections {
public:
    static Selections& instance();

    using Text = std::shared_ptr<const std::string>;

    // Makes `owner` the X owner of `which`, offering `text` (null: nothing yet); false, with
    // the last error set, when the window is unknown or the X server refused.
    bool claim(Selection which, HWND owner, Text text);
    // Changes the text `owner` offers, when it still owns `which`.
    void offer(Selection which, HWND owner, Text text);
    // Gives `which` up on the X server when `owner` holds it.
    void release(Selection which, HWND owner);

    // Whether the X window `window` owns the selection `atom`, and the text it offers.
    bool offered(Atom atom, ::Window window, Text& text);
    // The window of the process that owns `which` by the X server's word, or null.
    HWND owner(Selection which);
    // The text offered, when a window of the process owns `which`; null when none does.
    Text ownText(Selection which);

    // From the owner thread's events: the X server gave `atom` to someone else.
    void lost(Display* display, Atom atom, ::Window window);
    // `hwnd` is being destroyed; the X server ends its ownership with its window.
    void windowGone(HWND hwnd);
    // `hwnd` has a new X window: it owns again what its old one owned.
    void windowReplaced(HWND hwnd, Display* display, ::Window window);

    Atom atomOf(Selection which) const { return atoms[static_cast<int>(which)]; }

private:
    Selections();

    struct Held {
        HWND owner = nullptr;
        Display* display = nullptr;
        ::Window window = None;
        Text text;
    };

    std::mutex lock;
    std::array<Held, 2> held;
    std::array<Atom, 2> atoms{};
};

} // namespace korvel::platform
