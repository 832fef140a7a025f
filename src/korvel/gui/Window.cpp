#include "korvel/gui/Window.h"

#include "korvel/gui/Input.h"
#include "korvel/gui/NativeWindow.h"
#include "korvel/object/Exception.h"

#include <cstdlib>

namespace korvel::gui {

namespace {

// Shared by outerRect() and createNative(): the border computed for a client size fits only if the
// window is created with the same styles. WS_VISIBLE is absent because showNative() shows the
// window once its views exist.
constexpr DWORD WindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr DWORD WindowExStyle = WS_EX_CLIENTEDGE;
// How often a thread waiting for the loop looks whether the loop has ended without it.
constexpr DWORD LoopCheckMilliseconds = 50;

// The outer window rectangle for a client area at (x, y) of `size`.
RECT outerRect(float x, float y, const graphics::Size& size) {
    int left = static_cast<int>(x);
    int top = static_cast<int>(y);
    RECT rect{left, top, left + static_cast<int>(size.width), top + static_cast<int>(size.height)};
    // Grows the client rectangle by caption and borders, so left and top usually end up smaller
    // than x and y. FALSE stands for no menu bar.
    AdjustWindowRectEx(&rect, WindowStyle, FALSE, WindowExStyle);
    return rect;
}

// The client area of `hwnd`: its screen position and its size.
graphics::Rect clientFrame(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{client.left, client.top};
    ClientToScreen(hwnd, &origin);
    return {static_cast<float>(origin.x), static_cast<float>(origin.y),
            static_cast<float>(client.right - client.left),
            static_cast<float>(client.bottom - client.top)};
}

// Where a view's `frame` goes by its anchors when its window grows by `dw` x `dh`.
graphics::Rect anchoredFrame(graphics::Rect frame, std::uint32_t layout, float dw, float dh) {
    bool left = (layout & View::AnchorLeft) != 0;
    bool right = (layout & View::AnchorRight) != 0;
    bool top = (layout & View::AnchorTop) != 0;
    bool bottom = (layout & View::AnchorBottom) != 0;
    // Each axis is handled alone. For a window 100 wider, a view 200 wide with both left and right
    // anchors becomes 300 wide, one with only the right anchor moves 100 to the right, and one
    // with only the left anchor stays as it is.
    if (left && right) {
        frame.width += dw;
    } else if (right) {
        frame.x += dw;
    }
    if (top && bottom) {
        frame.height += dh;
    } else if (bottom) {
        frame.y += dh;
    }
    return frame;
}

} // namespace

HINSTANCE Window::instance = nullptr;

Window::Window() = default;

Window::~Window() {
    // Once close() has returned the window no longer counts as open, so removeAllViews() works on
    // the calling thread and need not unrealize the views again.
    system::Thread* loopThread = getThread();
    if (loopThread != nullptr && loopThread->isStarted()) {
        close();
    }
    removeAllViews();
}

types::String Window::getName() const {
    return title;
}

types::String Window::getClassName() const {
    return Looper::getClassName() + ":Window";
}

// Yields null when the message has no "view" parameter, when its object is not a View, or when the
// view is not in this window, for instance because it was taken out after the message was sent.
View* Window::viewParameter(application::Message* message) {
    application::Message::Parameter* parameter = message->findParameter("view");
    if (parameter == nullptr) {
        return nullptr;
    }
    auto* view = dynamic_cast<View*>(parameter->getObject());
    return view != nullptr && view->getWindow() == this ? view : nullptr;
}

bool Window::handleMessage(application::Message* message) {
    switch (message->what) {
    case RunWork:
        runWork();
        done.set();
        return true;
    case application::Message::OpenWindow:
        return openOnLoop();
    case application::Message::CloseWindow:
        closeOnLoop();
        return true;
    case CloseAndQuit:
        if (isOpen()) {
            closeOnLoop();
        }
        quit();
        return true;
    case LoopFailed:
        if (isOpen()) {
            closeOnLoop();
        }
        return true;
    case application::Message::PaintView:
        if (View* view = viewParameter(message)) {
            paintView(view);
        }
        return true;
    case application::Message::LayoutView:
        if (View* view = viewParameter(message)) {
            const graphics::Rect& viewFrame = view->getFrame();
            view->onResized({viewFrame.width, viewFrame.height});
        }
        return true;
    default:
        return Looper::handleMessage(message);
    }
}

bool Window::openOnLoop() {
    if (!createNative()) {
        destroyNative();
        quit();
        return false;
    }
    open.store(true, std::memory_order_release);
    focus = nullptr;
    // The opener resumes once the views' native windows exist, so that it can repaint them
    // at once; after a failed start it finds the window closed again.
    try {
        realizeViews();
        showNative();
    } catch (...) {
        closeOnLoop();
        throw;
    }
    return true;
}

// The thread waiting for the work resumes also when it failed; the failure ends the loop.
void Window::runWork() {
    try {
        (*pendingWork)();
    } catch (...) {
        keepFailure(std::current_exception());
    }
}

void Window::closeOnLoop() {
    // Views go first: destroying the window would destroy their child windows too, and they would
    // be left with dead handles and device contexts.
    unrealizeViews();
    destroyNative();
    open.store(false, std::memory_order_release);
    focus = nullptr;
}

void Window::paintView(View* view) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    graphics::Rect area = view->getBounds();
    view->draw(context, area);
    EndPaint(hwnd, &paint);
}

// The member pointers name virtual methods, so a subclass's override is what runs. Results are
// dropped, so one view that fails does not keep the rest from their turn.
void Window::eachView(bool (View::*operation)()) {
    for (View* view : views) {
        (view->*operation)();
    }
}

bool Window::realizeViews() {
    eachView(&View::realize);
    return true;
}

bool Window::unrealizeViews() {
    eachView(&View::unrealize);
    return true;
}

bool Window::onMoved(const graphics::Point&) {
    // handleMove() changes only the position, so the size remembered here is still the old one. If
    // a resize follows the move, onResized() finds the full difference.
    previousFrame = frame;
    return true;
}

bool Window::draw(Context&, const graphics::Rect&) {
    return true;
}

bool Window::onResized(const graphics::Size&) {
    // Growth is measured from the last frame handled: from 400 x 300 to 500 x 320 gives dw 100 and
    // dh 20. Views with no anchors are left alone.
    float dw = frame.width - previousFrame.width;
    float dh = frame.height - previousFrame.height;
    if (dw != 0.0f || dh != 0.0f) {
        for (View* view : views) {
            if (view->getLayout() != 0) {
                view->setFrame(anchoredFrame(view->getFrame(), view->getLayout(), dw, dh));
            }
        }
    }
    // Remembering the new frame keeps the same growth from being applied twice.
    previousFrame = frame;
    return true;
}

bool Window::onKeyDown(int) {
    return true;
}

bool Window::onKeyUp(int) {
    return true;
}

bool Window::onChar(int, unsigned) {
    return true;
}

bool Window::onMouseMoved(const graphics::Point&, unsigned) {
    return true;
}

bool Window::onMouseButton(const graphics::Point&, unsigned) {
    return true;
}

bool Window::onMouseWheel(float distance, unsigned state) {
    return focus != nullptr ? focus->onMouseWheel(distance, state) : true;
}

bool Window::onActivated() {
    eachView(&View::onWindowActivated);
    return true;
}

bool Window::onDeactivated() {
    eachView(&View::onWindowDeactivated);
    return true;
}

bool Window::show() {
    system::Thread* loopThread = getThread();
    if ((loopThread != nullptr && loopThread->isStarted()) || isOpen()) {
        return false;
    }
    if (!Looper::run()) {
        return false;
    }
    // Read on the loop thread: another thread may close the window as soon as it is open.
    bool opened = false;
    runOnLoop([this, &opened] {
        send(application::Message::OpenWindow);
        opened = isOpen();
    });
    return opened;
}

int Window::run() {
    const bool shown = show();
    awaitEnd();
    if (!shown) {
        throw object::Exception(
            (types::String("cannot open the window \"") + title + "\": no display could be reached")
                .c_str());
    }
    // Only a close takes the window down with its loop; a loop that ended alone lost its
    // display.
    if (isOpen()) {
        throw object::Exception(
            (types::String("the window \"") + title + "\" lost the connection to its display")
                .c_str());
    }
    return EXIT_SUCCESS;
}

bool Window::close() {
    system::Thread* loopThread = getThread();
    if (loopThread == nullptr || !loopThread->isStarted() || !isOpen()) {
        return false;
    }
    if (system::Thread::current() == loopThread) {
        return postMessage(this, new application::Message{CloseAndQuit, nullptr, this});
    }
    runOnLoop([this] { send(application::Message::CloseWindow); });
    quit();
    return true;
}

bool Window::runOnLoop(const std::function<void()>& work) {
    system::Thread* loopThread = getThread();
    if (loopThread == nullptr || !loopThread->isStarted()) {
        return false;
    }
    // On the loop thread the work runs at once. Waiting there would block the very thread that has
    // to do the work, and the lock may be held by the caller whose work is running now.
    if (system::Thread::current() == loopThread) {
        work();
        return true;
    }
    // There is one slot for work and one event, so callers from several threads take turns. The
    // slot can point at the caller's function object because the caller stays here until the work
    // is done or discarded.
    std::lock_guard guard(handOverLock);
    pendingWork = &work;
    bool ran = send(RunWork) && waitDone(loopThread);
    pendingWork = nullptr;
    return ran;
}

// False when the loop thread ended without taking the work, which it then discarded.
bool Window::waitDone(system::Thread* loopThread) {
    while (!done.wait(LoopCheckMilliseconds)) {
        // The event is looked at again because the loop may finish the work and end just after the
        // wait timed out. In that case the next wait returns at once and the result is true.
        if (!loopThread->isStarted() && !done.isSet()) {
            return false;
        }
    }
    // Reset for the next caller, which would otherwise return before its own work had run.
    done.reset();
    return true;
}

// While the window is open its native window and views belong to the loop thread.
bool Window::awayFromLoop() const {
    return isOpen() && system::Thread::current() != getThread();
}

// Runs `work` on the loop thread when the caller is away from it while the window is open.
bool Window::handedOver(const std::function<void()>& work) {
    // Methods use this by passing a call of themselves. The second entry is on the loop thread,
    // where this returns false and the method goes on to its real work. It is also false while the
    // window is closed, so the caller then works directly.
    return awayFromLoop() && runOnLoop(work);
}

void Window::setTitle(const char* text) {
    if (handedOver([&] { setTitle(text); })) {
        return;
    }
    title = text;
    if (isOpen()) {
        SetWindowTextA(hwnd, title.c_str());
    }
}

// While open the frame belongs to the loop thread: the native window's WM_SIZE brings the
// new size back there.
void Window::setSize(const graphics::Size& size) {
    if (handedOver([&] { setSize(size); })) {
        return;
    }
    // With no native window there is no size message to wait for, so the frame is set here and the
    // views follow their anchors at once.
    if (!isOpen()) {
        frame.width = size.width;
        frame.height = size.height;
        onResized(size);
        return;
    }
    // Only the difference of the edges is used, as SWP_NOMOVE keeps the position; the origin
    // passed here does not matter.
    RECT rect = outerRect(0.0f, 0.0f, size);
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS);
}

bool Window::addView(View* view) {
    bool added = false;
    if (handedOver([&] { added = addView(view); })) {
        return added;
    }
    // Refuses null and a view that already belongs to a window, a parent view or a messenger, so a
    // view is in one chain at a time.
    if (view == nullptr || view->window != nullptr || view->parent != nullptr ||
        view->getMessenger() != nullptr) {
        return false;
    }
    views.append(view);
    attach(view);
    // Has to be set before realize(), which asks the view's window for the native parent handle. A
    // failed realize() does not undo the adding.
    view->window = this;
    if (isOpen()) {
        view->realize();
    }
    return true;
}

bool Window::removeView(View* view) {
    bool removed = false;
    if (handedOver([&] { removed = removeView(view); })) {
        return removed;
    }
    // Nested views are refused as well: only views added directly to this window can be taken out
    // here.
    if (view == nullptr || view->window != this || view->parent != nullptr) {
        return false;
    }
    takeOutView(view);
    return true;
}

bool Window::removeAllViews() {
    if (handedOver([this] { removeAllViews(); })) {
        return true;
    }
    setFocus(nullptr);
    // Takes the first view until none is left. No iterator is kept, because each step changes the
    // chain.
    while (views.count() > 0) {
        takeOutView(*views.begin());
    }
    return true;
}

// The chain's release comes before the handler's, which may be the last.
void Window::takeOutView(View* view) {
    // Done while the view is still whole and in the window, so that its onFocusLost() can run
    // normally.
    if (view == focus) {
        setFocus(nullptr);
    }
    if (isOpen()) {
        view->unrealize();
    }
    // Cleared before the releases below: if one of them destroys the view, its destructor finds no
    // window and does not ask for removal again. The view must not be used after detach().
    view->window = nullptr;
    views.remove(view);
    detach(view);
}

bool Window::setFocus(View* view) {
    if (view != nullptr && view->window != this) {
        return false;
    }
    if (view == focus) {
        return true;
    }
    // The old view hears of its loss while it is still the focus, and the new one of its gain once
    // it already is. Setting the present focus again calls neither hook.
    if (focus != nullptr) {
        focus->onFocusLost();
    }
    focus = view;
    if (view != nullptr) {
        view->onFocusGained();
    }
    return true;
}

bool Window::createNative() {
    static const ATOM atom = registerNativeClass(
        {WindowClassName, CS_OWNDC | CS_HREDRAW | CS_VREDRAW, windowProcedure, 0});
    static_cast<void>(atom);
    style = WindowStyle;
    RECT rect = outerRect(frame.x, frame.y, {frame.width, frame.height});
    // Windows picks the position, so only the size of the frame is used here. The real client
    // position and size are read back into the frame further down.
    hwnd = CreateWindowExA(WindowExStyle, WindowClassName, title.c_str(), style, CW_USEDEFAULT,
                           CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                           nullptr, instance, this);
    if (hwnd == nullptr) {
        return false;
    }
    hdc = GetDC(hwnd);
    // The window is left standing on this failure; openOnLoop() removes it through
    // destroyNative().
    if (hdc == nullptr) {
        return false;
    }
    SetMapMode(hdc, MM_TEXT);
    SetGraphicsMode(hdc, GM_ADVANCED);
    if ((GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE) != 0) {
        createPalette();
    }
    frame = clientFrame(hwnd);
    context.set(hwnd, hdc);
    return true;
}

// A 3-3-2 colour cube: red in the low bits, blue in the high ones.
void Window::createPalette() {
    logicalPalette.entryCount = 256;
    for (int i = 0; i < 256; ++i) {
        // Multiplying before dividing spreads the steps over 0 to 255. Index 77 has red 5, green 1
        // and blue 1, which gives (182, 36, 85); index 255 gives white.
        logicalPalette.entries[i] = {static_cast<BYTE>((i & 7) * 255 / 7),
                                     static_cast<BYTE>(((i >> 3) & 7) * 255 / 7),
                                     static_cast<BYTE>(((i >> 6) & 3) * 255 / 3), 0};
    }
    palette = logicalPalette.create();
    if (palette != nullptr) {
        DeleteObject(SelectPalette(hdc, palette, FALSE));
    }
}

bool Window::destroyNative() {
    if (hwnd == nullptr) {
        return false;
    }
    if (palette != nullptr) {
        UnrealizeObject(palette);
        DeleteObject(palette);
        palette = nullptr;
    }
    // The device context is released while its window still exists. Handles are set to null as
    // they go, so a later call skips what is already gone.
    if (hdc != nullptr) {
        ReleaseDC(hwnd, hdc);
        hdc = nullptr;
    }
    // Works only on the thread that created the window, which is why closing runs on the loop. On
    // failure the handle is kept.
    if (!DestroyWindow(hwnd)) {
        return false;
    }
    hwnd = nullptr;
    context.clear();
    return true;
}

bool Window::showNative() {
    if (hwnd == nullptr) {
        return false;
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return true;
}

LRESULT CALLBACK Window::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        return 0;
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window == nullptr) {
        // Before WM_CREATE Windows proposes the tracking sizes; they stay as proposed.
        return message == WM_GETMINMAXINFO ? 1 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return guardedProcedure(
        [&] { return window->handleWindowMessage(hwnd, message, wParam, lParam); });
}

LRESULT Window::handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (input::Event event = input::decode(message, wParam, lParam);
        event.kind != input::Event::None) {
        return dispatch(event);
    }
    switch (message) {
    case WM_GETMINMAXINFO:
        return handleMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_MOVE:
        return handleMove(handle);
    case WM_SIZE:
        return handleSize(handle);
    case WM_ACTIVATE:
        return handleActivate(LOWORD(wParam));
    case WM_PAINT:
        return handlePaint(handle);
    case WM_CLOSE:
        return handleClose();
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYNEWPALETTE:
        return handleQueryNewPalette();
    case WM_PALETTECHANGED:
        return handlePaletteChanged(handle, wParam);
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

LRESULT Window::handleMinMaxInfo(MINMAXINFO& info) {
    // Windows applies these limits to the outer window, borders and caption included, and not to
    // the client area.
    info.ptMinTrackSize = {static_cast<LONG>(minimumSize.width),
                           static_cast<LONG>(minimumSize.height)};
    info.ptMaxTrackSize = {static_cast<LONG>(maximumSize.width),
                           static_cast<LONG>(maximumSize.height)};
    return 0;
}

LRESULT Window::handleMove(HWND handle) {
    // The position is read from the window and not from the message, so the frame holds screen
    // coordinates of the client area.
    graphics::Rect client = clientFrame(handle);
    frame.x = client.x;
    frame.y = client.y;
    onMoved({client.x, client.y});
    return 0;
}

LRESULT Window::handleSize(HWND handle) {
    graphics::Rect client = clientFrame(handle);
    frame.width = client.width;
    frame.height = client.height;
    onResized({client.width, client.height});
    return 0;
}

LRESULT Window::handleActivate(WORD activation) {
    if (activation == WA_ACTIVE || activation == WA_CLICKACTIVE) {
        onActivated();
    } else {
        onDeactivated();
    }
    return 0;
}

LRESULT Window::handlePaint(HWND handle) {
    PAINTSTRUCT paint;
    BeginPaint(handle, &paint);
    draw(context, paintArea(paint));
    // The class has CS_OWNDC, so a world transform set by draw() would stay in the device context
    // and shift the next paint. Identity puts it back.
    const XFORM identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    SetWorldTransform(context.hdc, &identity);
    EndPaint(handle, &paint);
    return 0;
}

LRESULT Window::handleClose() {
    // Already on the loop thread, so the work runs without a hand-over. Returning 0 keeps the
    // default procedure from destroying the window itself.
    close();
    return 0;
}

// Keyboard input goes to the focus view when there is one, else to the window itself.
template <typename... Args>
void Window::routeKey(bool (View::*viewHook)(Args...), bool (Window::*ownHook)(Args...),
                      Args... args) {
    if (focus != nullptr) {
        (focus->*viewHook)(args...);
    } else {
        (this->*ownHook)(args...);
    }
}

// A repeated key-down is ignored; the window takes no notice of the pointer leaving.
LRESULT Window::dispatch(const input::Event& event) {
    using input::Event;
    switch (event.kind) {
    case Event::KeyDown:
        routeKey(&View::onKeyDown, &Window::onKeyDown, event.code);
        return 0;
    case Event::KeyUp:
        routeKey(&View::onKeyUp, &Window::onKeyUp, event.code);
        return 0;
    case Event::Character:
        routeKey(&View::onChar, &Window::onChar, event.code, event.state);
        return 0;
    case Event::PointerMove:
        onMouseMoved(event.point, event.state);
        return 0;
    case Event::PointerButton:
        onMouseButton(event.point, event.state);
        return 0;
    case Event::Wheel:
        return onMouseWheel(event.distance, event.state) ? 1 : 0;
    default:
        return 0;
    }
}

LRESULT Window::handleQueryNewPalette() {
    if (palette == nullptr) {
        return 0;
    }
    SelectPalette(hdc, palette, FALSE);
    RealizePalette(hdc);
    return 1;
}

LRESULT Window::handlePaletteChanged(HWND handle, WPARAM changer) {
    // Realizing a palette can itself send this message, so answering the window's own change would
    // start a loop.
    if (reinterpret_cast<HWND>(changer) == handle || palette == nullptr) {
        return 0;
    }
    // TRUE selects it as a background palette, so the window makes do with the colours the active
    // window has left.
    SelectPalette(hdc, palette, TRUE);
    RealizePalette(hdc);
    return 1;
}

} // namespace korvel::gui
