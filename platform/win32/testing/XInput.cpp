#include "platform/testing/XInput.h"

#include <algorithm>

namespace korvel::platform::testing {

struct XInput::Connection {
    // The window the last input aimed at, whose thread sync() waits for.
    HWND target = nullptr;
};

XInput::XInput() : connection(std::make_unique<Connection>()) {}

XInput::XInput(const std::string&) : connection(std::make_unique<Connection>()) {}

XInput::~XInput() = default;

bool XInput::available() const {
    return true;
}

namespace {

HWND handleOf(XWindow window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

void send(INPUT input) {
    SendInput(1, &input, sizeof(input));
}

void sendMouse(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    send(input);
}

// X key symbols of keys without a character, with their virtual keys.
struct NamedKey {
    unsigned long symbol;
    WORD key;
    bool extended;
};

constexpr NamedKey namedKeys[] = {
    {0xFF08, VK_BACK, false},    {0xFF09, VK_TAB, false},    {0xFF0D, VK_RETURN, false},
    {0xFF1B, VK_ESCAPE, false},  {0xFFFF, VK_DELETE, true},  {0xFF50, VK_HOME, true},
    {0xFF51, VK_LEFT, true},     {0xFF52, VK_UP, true},      {0xFF53, VK_RIGHT, true},
    {0xFF54, VK_DOWN, true},     {0xFF55, VK_PRIOR, true},   {0xFF56, VK_NEXT, true},
    {0xFF57, VK_END, true},      {0xFF63, VK_INSERT, true},  {0xFF67, VK_APPS, true},
    {0xFFE1, VK_LSHIFT, false},  {0xFFE2, VK_RSHIFT, false}, {0xFFE3, VK_LCONTROL, false},
    {0xFFE4, VK_RCONTROL, true}, {0xFFE9, VK_LMENU, false},  {0xFFEA, VK_RMENU, true},
    {0xFFEB, VK_LWIN, true},     {0xFFEC, VK_RWIN, true},
};

// The character an X key symbol types: ISO 8859-1 symbols are their code points, and
// 0x1000000 plus a code point stands for any other; 0 for other symbols.
unsigned long characterOf(unsigned long symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF)) {
        return symbol;
    }
    if (symbol >= 0x1000100 && symbol <= 0x110FFFF) {
        return symbol - 0x1000000;
    }
    return 0;
}

void sendKey(unsigned long symbol, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    DWORD up = down ? 0 : KEYEVENTF_KEYUP;
    if (symbol >= 0xFFBE && symbol <= 0xFFC9) {
        input.ki.wVk = static_cast<WORD>(VK_F1 + (symbol - 0xFFBE));
    }
    for (const NamedKey& named : namedKeys) {
        if (named.symbol == symbol) {
            input.ki.wVk = named.key;
            input.ki.dwFlags = named.extended ? KEYEVENTF_EXTENDEDKEY : 0;
        }
    }
    unsigned long character = characterOf(symbol);
    if (input.ki.wVk == 0 && character != 0 && character < 0x80) {
        SHORT scan = VkKeyScanA(static_cast<CHAR>(character));
        if (scan != -1) {
            input.ki.wVk = LOBYTE(scan);
        }
    }
    if (input.ki.wVk != 0) {
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(input.ki.wVk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags |= up;
        send(input);
        return;
    }
    // A character the keyboard has no key for comes as VK_PACKET, one UTF-16 unit at a time.
    if (character == 0) {
        return;
    }
    WCHAR units[2];
    int count = 1;
    if (character >= 0x10000) {
        units[0] = static_cast<WCHAR>(0xD800 + ((character - 0x10000) >> 10));
        units[1] = static_cast<WCHAR>(0xDC00 + ((character - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<WCHAR>(character);
    }
    for (int i = 0; i < count; ++i) {
        input.ki.wScan = units[i];
        input.ki.dwFlags = KEYEVENTF_UNICODE | up;
        send(input);
    }
}

// Reads `area` of the client area from the current context's back buffer into `picture`,
// leaving the context's read state (and its errors) as they were.
void readPixels(const RECT& area, const RECT& client, Picture& picture) {
    GLint buffer = GL_BACK;
    GLint alignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    std::vector<std::uint8_t> rows(picture.rgb.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.left, client.bottom - area.bottom, picture.width, picture.height, GL_RGB,
                 GL_UNSIGNED_BYTE, rows.data());
    glReadBuffer(static_cast<GLenum>(buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(rows.data() + (picture.height - 1 - y) * row, row,
                    picture.rgb.data() + y * row);
    }
}

// What the window shows of `area` of its client area: with a pixel format, read with OpenGL
// from the back buffer, which holds the last frame after a swap (Wine keeps the
// OpenGL of child windows off the screen, and their front buffer reads black); else with GDI.
Picture readBack(HWND hwnd, const RECT& area) {
    Picture picture(area.right - area.left, area.bottom - area.top);
    RECT client{};
    HDC dc = GetDC(hwnd);
    if (dc == nullptr || !GetClientRect(hwnd, &client) || picture.width <= 0 ||
        picture.height <= 0) {
        if (dc != nullptr) {
            ReleaseDC(hwnd, dc);
        }
        return {};
    }
    bool read = false;
    if (GetPixelFormat(dc) > 0) {
        // The caller's own context when it draws into this window, else one of our own.
        HGLRC previous = wglGetCurrentContext();
        HDC previousDc = wglGetCurrentDC();
        bool own = previous == nullptr || WindowFromDC(previousDc) != hwnd;
        HGLRC context = own ? wglCreateContext(dc) : previous;
        if (context != nullptr && (!own || wglMakeCurrent(dc, context))) {
            readPixels(area, client, picture);
            read = true;
        }
        if (own) {
            wglMakeCurrent(previousDc, previous);
            if (context != nullptr) {
                wglDeleteContext(context);
            }
        }
    }
    if (!read) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                COLORREF colour = GetPixel(dc, area.left + x, area.top + y);
                picture.set(x, y, {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
            }
        }
    }
    ReleaseDC(hwnd, dc);
    return picture;
}

} // namespace

XWindow XInput::windowOf(HWND hwnd) const {
    return XWindow{reinterpret_cast<std::uintptr_t>(hwnd)};
}

void XInput::moveTo(HWND hwnd, int x, int y) {
    moveTo(windowOf(hwnd), x, y);
}

void XInput::moveTo(XWindow window, int x, int y) {
    POINT point{x, y};
    connection->target = handleOf(window);
    ClientToScreen(connection->target, &point);
    // Absolute positions are in 65536ths of the screen; the first of a pixel's lands on it.
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((point.x * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>((point.y * 65536LL + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(input);
    sync();
}

void XInput::parkPointer() {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = 65535;
    input.mi.dy = 65535;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(input);
    sync();
}

void XInput::press(unsigned button) {
    constexpr DWORD downs[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_RIGHTDOWN};
    if (button >= 1 && button <= 3) {
        sendMouse(downs[button - 1]);
    } else if (button == 4 || button == 5) {
        wheel(button == 4 ? 1 : -1);
    }
    sync();
}

void XInput::release(unsigned button) {
    constexpr DWORD ups[] = {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_RIGHTUP};
    if (button >= 1 && button <= 3) {
        sendMouse(ups[button - 1]);
    }
    sync();
}

void XInput::wheel(int notches) {
    sendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
    sync();
}

void XInput::keyDown(unsigned long keySymbol) {
    sendKey(keySymbol, true);
    sync();
}

void XInput::keyUp(unsigned long keySymbol) {
    sendKey(keySymbol, false);
    sync();
}

void XInput::addKey(unsigned long) {}

XWindow XInput::selectionOwner(const std::string& selection) {
    return XWindow{selection == "CLIPBOARD" ? reinterpret_cast<std::uintptr_t>(GetClipboardOwner())
                                            : 0};
}

void XInput::sendDeleteWindow(HWND hwnd) {
    sendDeleteWindow(windowOf(hwnd));
}

void XInput::sendDeleteWindow(XWindow window) {
    connection->target = handleOf(window);
    PostMessageA(connection->target, WM_SYSCOMMAND, SC_CLOSE, 0);
    sync();
}

void XInput::focus(HWND hwnd) {
    connection->target = hwnd;
    SetForegroundWindow(hwnd);
    sync();
}

void XInput::resize(HWND hwnd, int width, int height) {
    resize(windowOf(hwnd), width, height);
}

// A client size, as an X window manager's resize gives; Windows keeps it within the window's
// tracking sizes. A window of another thread is resized by that thread, as a user's resize is.
void XInput::resize(XWindow window, int width, int height) {
    HWND hwnd = handleOf(window);
    connection->target = hwnd;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
        flags |= SWP_ASYNCWINDOWPOS;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, flags);
    sync();
}

std::array<int, 3> XInput::pixel(HWND hwnd, int x, int y) {
    return pixel(windowOf(hwnd), x, y);
}

std::array<int, 3> XInput::pixel(XWindow window, int x, int y) {
    sync();
    Picture picture = readBack(handleOf(window), RECT{x, y, x + 1, y + 1});
    if (picture.width == 0) {
        return {-1, -1, -1};
    }
    return picture.at(0, 0);
}

XWindow XInput::findTopLevel(const std::string& title) {
    return windowOf(FindWindowA(nullptr, title.c_str()));
}

std::string XInput::titleOf(XWindow window) {
    char title[512] = {};
    GetWindowTextA(handleOf(window), title, sizeof(title));
    return title;
}

std::vector<XWindow> XInput::childrenOf(XWindow window) {
    std::vector<XWindow> result;
    for (HWND child = GetWindow(GetWindow(handleOf(window), GW_CHILD), GW_HWNDLAST);
         child != nullptr; child = GetWindow(child, GW_HWNDPREV)) {
        result.push_back(windowOf(child));
    }
    return result;
}

std::array<int, 2> XInput::sizeOf(XWindow window) {
    RECT client{};
    if (!IsWindow(handleOf(window)) || !GetClientRect(handleOf(window), &client)) {
        return {0, 0};
    }
    return {client.right, client.bottom};
}

Picture XInput::capture(XWindow window) {
    auto [width, height] = sizeOf(window);
    return readBack(handleOf(window), RECT{0, 0, width, height});
}

void tolerateXErrors() {}

// Input reaches the target's queue as SendInput returns; a message sent to another thread's
// window comes back once that thread has looked at its queue again.
void XInput::sync() {
    HWND target = connection->target;
    if (target != nullptr && IsWindow(target) &&
        GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result);
    }
}

} // namespace korvel::platform::testing
