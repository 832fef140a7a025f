#pragma once

#include "korvel/graphics/Geometry.h"

#include "platform/user.h"

namespace korvel::gui::input {

/// The key modifier word.
enum KeyModifier : unsigned {
    LeftShift = 0x01,
    RightShift = 0x02,
    LeftControl = 0x04,
    RightControl = 0x08,
    LeftAlt = 0x10,
    RightAlt = 0x20,
    LeftWindowsKey = 0x40,
    RightWindowsKey = 0x80,
    ApplicationsKey = 0xC0,
};

/// The mouse state word: a button event carries exactly one of the button bits, a move or
/// wheel event one of each pair.
enum MouseState : unsigned {
    ShiftHeld = 0x03,
    ControlHeld = 0x0C,
    LeftDown = 0x1000,
    MiddleDown = 0x2000,
    RightDown = 0x4000,
    LeftUp = 0x10000,
    MiddleUp = 0x20000,
    RightUp = 0x40000,
};

/// One input message of a native window, in the words the input hooks take.
struct Event {
    /// What happened.
    enum Kind : unsigned char {
        None,
        PointerMove,
        PointerButton,
        Wheel,
        PointerEnter,
        PointerLeave,
        KeyDown,
        KeyRepeat,
        KeyUp,
        Character,
    };

    /// What happened.
    Kind kind = None;
    /// Pointer events: in the window's client coordinates.
    graphics::Point point;
    /// The word the hook takes: the mouse state of a move, entry or wheel, the button code of
    /// a button event, the key modifier word of a character.
    unsigned state = 0;
    /// Pointer events: the mouse state word of the buttons and keys held, as a move has it.
    unsigned held = 0;
    /// The key code of a key event, the character code of a character.
    int code = 0;
    /// The notches a wheel turned.
    float distance = 0.0f;
};

/// The event a window message carries; kind None for a message that is not input. A first
/// move over a window is a PointerMove here: entries are Tracking's to tell.
Event decode(UINT message, WPARAM wParam, LPARAM lParam);

/// Whether the pointer is over one native window, for the entry before the first move and the
/// leave that ends it.
class Tracking {
public:
    /// For a move over `hwnd`: the entry it makes, or kind None while the pointer is inside.
    /// An entry asks the window system for one leave notification.
    Event enter(HWND hwnd, const Event& move);
    /// The pointer left.
    void leave() { inside = false; }
    /// Whether the pointer is inside.
    bool isInside() const { return inside; }

private:
    bool inside = false;
};

/// The modifier keys held while the message being handled was queued.
unsigned keyModifiers();
/// The state of a move or wheel event from its mouse-key flags.
unsigned mouseState(WPARAM keys);
/// The state of a button event; 0 for any other message.
unsigned buttonState(UINT message);
/// The point of a mouse message, its words taken as signed: a window holding the capture hears
/// the pointer left of and above its client area too.
graphics::Point pointOf(LPARAM lParam);
float wheelDistance(WPARAM wParam);

} // namespace korvel::gui::input
