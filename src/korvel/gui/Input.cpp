#include "korvel/gui/Input.h"

namespace korvel::gui::input {

namespace {

bool keyHeld(int virtualKey) {
    // The high bit means the key is down; the low bit is the toggle state and is masked out.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

unsigned keyModifiers() {
    static constexpr struct {
        int key;
        unsigned bit;
    } keys[] = {
        {VK_LSHIFT, LeftShift},      {VK_RSHIFT, RightShift},    {VK_LCONTROL, LeftControl},
        {VK_RCONTROL, RightControl}, {VK_LMENU, LeftAlt},        {VK_RMENU, RightAlt},
        {VK_LWIN, LeftWindowsKey},   {VK_RWIN, RightWindowsKey}, {VK_APPS, ApplicationsKey},
    };
    unsigned modifiers = 0;
    for (const auto& entry : keys) {
        if (keyHeld(entry.key)) {
            modifiers |= entry.bit;
        }
    }
    return modifiers;
}

// Each button adds either its down or its up bit. Shift with the left button gives 0x03 + 0x1000 +
// 0x20000 + 0x40000 = 0x61003.
unsigned mouseState(WPARAM keys) {
    unsigned state = 0;
    if ((keys & MK_SHIFT) != 0) {
        state |= ShiftHeld;
    }
    if ((keys & MK_CONTROL) != 0) {
        state |= ControlHeld;
    }
    state |= (keys & MK_LBUTTON) != 0 ? LeftDown : LeftUp;
    state |= (keys & MK_MBUTTON) != 0 ? MiddleDown : MiddleUp;
    state |= (keys & MK_RBUTTON) != 0 ? RightDown : RightUp;
    return state;
}

unsigned buttonState(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
        return LeftDown;
    case WM_LBUTTONUP:
        return LeftUp;
    case WM_MBUTTONDOWN:
        return MiddleDown;
    case WM_MBUTTONUP:
        return MiddleUp;
    case WM_RBUTTONDOWN:
        return RightDown;
    case WM_RBUTTONUP:
        return RightUp;
    default:
        return 0;
    }
}

graphics::Point pointOf(LPARAM lParam) {
    return {static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam))};
}

// The delta is signed and unscaled: one wheel notch is 120, negative when turned towards the user.
float wheelDistance(WPARAM wParam) {
    return static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam));
}

Event decode(UINT message, WPARAM wParam, LPARAM lParam) {
    Event event;
    if (unsigned button = buttonState(message); button != 0) {
        event.kind = Event::PointerButton;
        event.point = pointOf(lParam);
        event.state = button;
        event.held = mouseState(wParam);
        return event;
    }
    switch (message) {
    case WM_MOUSEMOVE:
        event.kind = Event::PointerMove;
        event.point = pointOf(lParam);
        event.state = event.held = mouseState(wParam);
        break;
    case WM_MOUSEWHEEL:
        event.kind = Event::Wheel;
        event.state = event.held = mouseState(LOWORD(wParam));
        event.distance = wheelDistance(wParam);
        break;
    case WM_MOUSELEAVE:
        event.kind = Event::PointerLeave;
        break;
    case WM_KEYDOWN:
        // Bit 30 of lParam marks an auto-repeat of a key already down.
        event.kind = (lParam & (LPARAM{1} << 30)) != 0 ? Event::KeyRepeat : Event::KeyDown;
        event.code = static_cast<int>(wParam);
        break;
    case WM_KEYUP:
        event.kind = Event::KeyUp;
        event.code = static_cast<int>(wParam);
        break;
    case WM_UNICHAR:
        // The question whether the window takes the message is no character.
        if (wParam == UNICODE_NOCHAR) {
            break;
        }
        [[fallthrough]];
    case WM_CHAR:
        event.kind = Event::Character;
        event.code = static_cast<int>(wParam);
        event.state = keyModifiers();
        break;
    default:
        break;
    }
    return event;
}

Event Tracking::enter(HWND hwnd, const Event& move) {
    Event entry;
    if (inside) {
        return entry;
    }
    inside = true;
    entry = move;
    entry.kind = Event::PointerEnter;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    _TrackMouseEvent(&track);
    return entry;
}

} // namespace korvel::gui::input
