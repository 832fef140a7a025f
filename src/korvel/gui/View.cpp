#include "korvel/gui/View.h"

#include "korvel/gui/Input.h"
#include "korvel/gui/NativeWindow.h"
#include "korvel/gui/Window.h"

namespace korvel::gui {

namespace {

constexpr LRESULT Handled = 0;
constexpr LRESULT Declined = -1;

// Translates a hook's answer into a message result: true becomes 0, false becomes -1.
LRESULT resultOf(bool handled) {
    return handled ? Handled : Declined;
}

void ensureViewClass() {
    // The static local makes registration run once, at the first view realized, even if several
    // loop threads arrive together. The class reserves room for one View pointer in each native
    // window.
    static const ATOM atom = registerNativeClass(
        {View::WindowClassName, CS_OWNDC, View::windowProcedure, sizeof(View*)});
    static_cast<void>(atom);
}

} // namespace

// Inside the initializers `frame` is the parameter, not the member. That matters because bounds is
// declared, and so set, before the member frame.
View::View(const graphics::Rect& frame)
    : bounds{0.0f, 0.0f, frame.width, frame.height}, frame(frame) {
    // Called from a constructor, this runs View's own version and not an override. The parent is
    // still null, so only the view's own transform and position count.
    updateTransform();
}

// A view still in a window takes itself out; in correct use it was removed before.
View::~View() {
    // Subclass parts are already gone here, so the unrealize() reached through removeView() is
    // View's own and not an override.
    if (window != nullptr) {
        window->removeView(this);
    }
}

types::String View::getName() const {
    return name;
}

types::String View::getClassName() const {
    return Handler::getClassName() + ":View";
}

graphics::Size View::getSize() const {
    return {frame.width, frame.height};
}

bool View::spareHook() {
    return true;
}

bool View::draw(Context&, const graphics::Rect&) {
    return true;
}

bool View::realize() {
    HWND parentWindow = parent != nullptr   ? parent->context.hwnd
                        : window != nullptr ? window->getHwnd()
                                            : nullptr;
    if (parentWindow == nullptr) {
        return false;
    }
    const graphics::Transform<float>& t = transform;
    int left = static_cast<int>(frame.x + t.a * bounds.x + t.b * bounds.y + t.tx);
    int top = static_cast<int>(frame.y + t.c * bounds.x + t.d * bounds.y + t.ty);
    int width = static_cast<int>(t.a * bounds.width + t.b * bounds.height);
    int height = static_cast<int>(t.c * bounds.width + t.d * bounds.height);

    ensureViewClass();
    HWND created =
        CreateWindowExA(0, WindowClassName, "view", WS_CHILD | WS_VISIBLE, left, top, width, height,
                        parentWindow, nullptr, Window::getInstance(), this);
    pointer.leave();
    if (created == nullptr) {
        return false;
    }
    hdc = GetDC(created);
    SetMapMode(hdc, MM_TEXT);
    SetGraphicsMode(hdc, GM_ADVANCED);
    context.set(created, hdc);
    hwnd.store(created, std::memory_order_release);
    return true;
}

bool View::unrealize() {
    HWND handle = getHwnd();
    if (handle == nullptr || hdc == nullptr) {
        return false;
    }
    ReleaseDC(handle, hdc);
    // Cleared before the window is destroyed, so that invalidate() calls from now on find no
    // handle.
    hwnd.store(nullptr, std::memory_order_release);
    DestroyWindow(handle);
    hdc = nullptr;
    context.clear();
    return true;
}

bool View::onWindowActivated() {
    return true;
}

bool View::onWindowDeactivated() {
    return true;
}

bool View::onResized(const graphics::Size&) {
    return true;
}

bool View::onFocusGained() {
    return true;
}

bool View::onFocusLost() {
    return true;
}

bool View::onKeyDown(int) {
    return true;
}

bool View::onKeyUp(int) {
    return true;
}

bool View::onChar(int, unsigned) {
    return true;
}

bool View::onMouseMoved(const graphics::Point&, unsigned) {
    return true;
}

bool View::onMouseButton(const graphics::Point&, unsigned) {
    return true;
}

bool View::onMouseEntered(const graphics::Point&, unsigned) {
    return true;
}

bool View::onMouseLeft() {
    return true;
}

bool View::onMouseWheel(float, unsigned) {
    return false;
}

void View::updateTransform() {
    windowTransform = composedTransform();
}

// Uses the parent's stored window transform, so the parent has to be updated before its children.
graphics::Transform<float> View::composedTransform() const {
    graphics::Transform<float> local = transform.translated({frame.x, frame.y});
    return parent != nullptr ? parent->windowTransform * local : local;
}

void View::setFrame(const graphics::Rect& newFrame) {
    frame = newFrame;
    frameChanged();
}

void View::frameChanged() {
    // Bounds are the frame's area seen from inside the transform: if it doubles all lengths, a
    // frame 200 wide gives bounds 100 wide.
    bounds = transform.inverseMapRect({0.0f, 0.0f, frame.width, frame.height});
    windowTransform = composedTransform();
    system::Thread* loopThread = window != nullptr ? window->getThread() : nullptr;
    // Without a running loop no size message will arrive, so the hook is called directly.
    // Otherwise SetWindowPos leads to handleMove() and handleSize(), which call it.
    if (loopThread == nullptr || !loopThread->isStarted()) {
        onResized({frame.width, frame.height});
        return;
    }
    SetWindowPos(getHwnd(), nullptr, static_cast<int>(frame.x), static_cast<int>(frame.y),
                 static_cast<int>(frame.width), static_cast<int>(frame.height),
                 SWP_NOZORDER | SWP_NOCOPYBITS);
}

bool View::invalidate() {
    HWND handle = getHwnd();
    if (window == nullptr || handle == nullptr) {
        return false;
    }
    InvalidateRect(handle, nullptr, TRUE);
    return true;
}

View* View::fromHandle(HWND hwnd) {
    return reinterpret_cast<View*>(GetWindowLongPtrA(hwnd, 0));
}

LRESULT CALLBACK View::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        return 0;
    }
    View* view = fromHandle(hwnd);
    if (view == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return guardedProcedure(
        [&] { return view->handleWindowMessage(hwnd, message, wParam, lParam); });
}

LRESULT View::handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (input::Event event = input::decode(message, wParam, lParam);
        event.kind != input::Event::None) {
        return dispatch(handle, event);
    }
    switch (message) {
    case WM_MOVE:
        return handleMove(lParam);
    case WM_SIZE:
        return handleSize(lParam);
    case WM_PAINT:
        return handlePaint(handle);
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYNEWPALETTE:
        return 0;
    case WM_PALETTECHANGED:
        return handlePaletteChanged(handle, wParam, lParam);
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

// A repeated key-down calls nothing and counts as declined.
LRESULT View::dispatch(HWND handle, const input::Event& event) {
    using input::Event;
    switch (event.kind) {
    case Event::PointerMove:
        if (Event entry = pointer.enter(handle, event); entry.kind == Event::PointerEnter) {
            onMouseEntered(entry.point, entry.state);
        }
        return resultOf(onMouseMoved(event.point, event.state));
    case Event::PointerButton:
        return resultOf(onMouseButton(event.point, event.state));
    case Event::Wheel:
        return onMouseWheel(event.distance, event.state) ? 1 : 0;
    case Event::PointerLeave:
        pointer.leave();
        onMouseLeft();
        return 0;
    case Event::KeyDown:
        return resultOf(onKeyDown(event.code));
    case Event::KeyUp:
        return resultOf(onKeyUp(event.code));
    case Event::Character:
        return resultOf(onChar(event.code, event.state));
    default:
        return Declined;
    }
}

// Signed: a view may sit partly left of or above its parent.
LRESULT View::handleMove(LPARAM position) {
    // The cast to SHORT keeps the sign: a low word of 0xFFF6 becomes -10, not 65526.
    frame.x = static_cast<float>(static_cast<SHORT>(LOWORD(position)));
    frame.y = static_cast<float>(static_cast<SHORT>(HIWORD(position)));
    onResized({frame.width, frame.height});
    return 0;
}

LRESULT View::handleSize(LPARAM size) {
    frame.width = static_cast<float>(LOWORD(size));
    frame.height = static_cast<float>(HIWORD(size));
    onResized({frame.width, frame.height});
    return 0;
}

LRESULT View::handlePaint(HWND handle) {
    PAINTSTRUCT paint;
    BeginPaint(handle, &paint);
    draw(context, paintArea(paint));
    EndPaint(handle, &paint);
    return 0;
}

LRESULT View::handlePaletteChanged(HWND handle, WPARAM changer, LPARAM lParam) {
    if (reinterpret_cast<HWND>(changer) == handle) {
        return DefWindowProcA(handle, WM_PALETTECHANGED, changer, lParam);
    }
    return 0;
}

} // namespace korvel::gui
