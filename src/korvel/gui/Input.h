#pragma once

#include "korvel/graphics/Geometry.h"

#include "platform/user.h"

namespace korvel::gui::input {

// The key modifier word.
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

// The mouse state word: a button event carries exactly one of the button bits, a move or
// wheel event one of each pair.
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

// The modifier keys held while the message being handled was queued.
unsigned keyModifiers();
// The state of a move or wheel event from its mouse-key flags.
unsigned mouseState(WPARAM keys);
// The state of a button event; 0 for any other message.
unsigned buttonState(UINT message);
// The point of a mouse message, its words taken as unsigned.
graphics::Point pointOf(LPARAM lParam);
float wheelDistance(WPARAM wParam);

} // namespace korvel::gui::input
