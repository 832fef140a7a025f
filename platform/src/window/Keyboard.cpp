/*
 * Translates X key symbols to Windows virtual keys. Letters, digits and function keys are computed
 * from their offset within a contiguous range, and the remaining keys are looked up in tables. A
 * symbol found nowhere yields a default VirtualKey, whose generic code of 0 tells the caller there
 * is no such key.
 */
#include "window/Keyboard.h"

#include <X11/keysym.h>

namespace korvel::platform {

namespace {

// One table row. `generic` and `specific` differ only for Shift, Control and Alt, where the left
// and right keys share a generic code; `extended` separates keys that share both codes, such as
// Return and keypad Enter.
struct KeyName {
    KeySym symbol;
    int generic;
    int specific;
    bool extended;
};

// Searched from the top, so the first row with a given symbol would win. Several symbols may lead
// to one key: XK_ISO_Left_Tab, which X layouts usually give for Shift+Tab, is still VK_TAB, and
// XK_ISO_Level3_Shift counts as the right Alt key.
constexpr KeyName namedKeys[] = {
    {XK_BackSpace, VK_BACK, VK_BACK, false},
    {XK_Tab, VK_TAB, VK_TAB, false},
    {XK_ISO_Left_Tab, VK_TAB, VK_TAB, false},
    {XK_Return, VK_RETURN, VK_RETURN, false},
    {XK_KP_Enter, VK_RETURN, VK_RETURN, true},
    {XK_Pause, VK_PAUSE, VK_PAUSE, false},
    {XK_Caps_Lock, VK_CAPITAL, VK_CAPITAL, false},
    {XK_Escape, VK_ESCAPE, VK_ESCAPE, false},
    {XK_space, VK_SPACE, VK_SPACE, false},
    {XK_Prior, VK_PRIOR, VK_PRIOR, true},
    {XK_Next, VK_NEXT, VK_NEXT, true},
    {XK_End, VK_END, VK_END, true},
    {XK_Home, VK_HOME, VK_HOME, true},
    {XK_Left, VK_LEFT, VK_LEFT, true},
    {XK_Up, VK_UP, VK_UP, true},
    {XK_Right, VK_RIGHT, VK_RIGHT, true},
    {XK_Down, VK_DOWN, VK_DOWN, true},
    {XK_Print, VK_SNAPSHOT, VK_SNAPSHOT, true},
    {XK_Insert, VK_INSERT, VK_INSERT, true},
    {XK_Delete, VK_DELETE, VK_DELETE, true},
    {XK_Help, VK_HELP, VK_HELP, false},
    {XK_Shift_L, VK_SHIFT, VK_LSHIFT, false},
    {XK_Shift_R, VK_SHIFT, VK_RSHIFT, false},
    {XK_Control_L, VK_CONTROL, VK_LCONTROL, false},
    {XK_Control_R, VK_CONTROL, VK_RCONTROL, true},
    {XK_Alt_L, VK_MENU, VK_LMENU, false},
    {XK_Alt_R, VK_MENU, VK_RMENU, true},
    {XK_ISO_Level3_Shift, VK_MENU, VK_RMENU, true},
    {XK_Super_L, VK_LWIN, VK_LWIN, true},
    {XK_Super_R, VK_RWIN, VK_RWIN, true},
    {XK_Menu, VK_APPS, VK_APPS, true},
    {XK_KP_Multiply, VK_MULTIPLY, VK_MULTIPLY, false},
    {XK_KP_Add, VK_ADD, VK_ADD, false},
    {XK_KP_Separator, VK_SEPARATOR, VK_SEPARATOR, false},
    {XK_KP_Subtract, VK_SUBTRACT, VK_SUBTRACT, false},
    {XK_KP_Decimal, VK_DECIMAL, VK_DECIMAL, false},
    {XK_KP_Delete, VK_DECIMAL, VK_DECIMAL, false},
    {XK_KP_Divide, VK_DIVIDE, VK_DIVIDE, true},
    {XK_Num_Lock, VK_NUMLOCK, VK_NUMLOCK, true},
    {XK_Scroll_Lock, VK_SCROLL, VK_SCROLL, false},
    {XK_semicolon, VK_OEM_1, VK_OEM_1, false},
    {XK_equal, VK_OEM_PLUS, VK_OEM_PLUS, false},
    {XK_comma, VK_OEM_COMMA, VK_OEM_COMMA, false},
    {XK_minus, VK_OEM_MINUS, VK_OEM_MINUS, false},
    {XK_period, VK_OEM_PERIOD, VK_OEM_PERIOD, false},
    {XK_slash, VK_OEM_2, VK_OEM_2, false},
    {XK_grave, VK_OEM_3, VK_OEM_3, false},
    {XK_bracketleft, VK_OEM_4, VK_OEM_4, false},
    {XK_backslash, VK_OEM_5, VK_OEM_5, false},
    {XK_bracketright, VK_OEM_6, VK_OEM_6, false},
    {XK_apostrophe, VK_OEM_7, VK_OEM_7, false},
    {XK_less, VK_OEM_102, VK_OEM_102, false},
};

// Keypad keys without Num Lock, in the order of VK_NUMPAD0 to VK_NUMPAD9.
constexpr KeySym keypadDigits[] = {XK_KP_Insert, XK_KP_End,   XK_KP_Down, XK_KP_Next, XK_KP_Left,
                                   XK_KP_Begin,  XK_KP_Right, XK_KP_Home, XK_KP_Up,   XK_KP_Prior};

// Narrows both codes to BYTE, so they must lie within 0 to 255.
VirtualKey key(int generic, int specific, bool extended = false) {
    return VirtualKey{static_cast<BYTE>(generic), static_cast<BYTE>(specific), extended};
}

} // namespace

VirtualKey virtualKeyOf(KeySym symbol) {
    // Both cases of a letter give the uppercase code, which is the virtual key: XK_c and XK_C both
    // become 'A' + 2, or 'C'.
    if (symbol >= XK_a && symbol <= XK_z) {
        int code = 'A' + static_cast<int>(symbol - XK_a);
        return key(code, code);
    }
    if (symbol >= XK_A && symbol <= XK_Z) {
        int code = 'A' + static_cast<int>(symbol - XK_A);
        return key(code, code);
    }
    if (symbol >= XK_0 && symbol <= XK_9) {
        int code = '0' + static_cast<int>(symbol - XK_0);
        return key(code, code);
    }
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) {
        int code = VK_NUMPAD0 + static_cast<int>(symbol - XK_KP_0);
        return key(code, code);
    }
    // The array index is the digit, so its order matters: XK_KP_End stands at index 1 and becomes
    // VK_NUMPAD1. A keypad key therefore keeps its digit code without Num Lock, and does not turn
    // into VK_END.
    for (int digit = 0; digit < 10; ++digit) {
        if (symbol == keypadDigits[digit]) {
            return key(VK_NUMPAD0 + digit, VK_NUMPAD0 + digit);
        }
    }
    // Relies on both sets of codes being consecutive: XK_F3 is 2 past XK_F1 and gives VK_F1 + 2,
    // which is VK_F3.
    if (symbol >= XK_F1 && symbol <= XK_F24) {
        int code = VK_F1 + static_cast<int>(symbol - XK_F1);
        return key(code, code);
    }
    for (const KeyName& name : namedKeys) {
        if (name.symbol == symbol) {
            return key(name.generic, name.specific, name.extended);
        }
    }
    return {};
}

} // namespace korvel::platform
