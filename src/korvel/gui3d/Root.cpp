#include "korvel/gui3d/Root.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/Gui3dException.h"
#include "korvel/object/Ref.h"
#include "korvel/system/Thread.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace korvel::gui3d {

namespace {

namespace input = gui::input;

// Both edges belong to the frame.
bool hits(const graphics::Rect& frame, const graphics::Point& p) {
    return frame.x <= p.x && p.x <= frame.x + frame.width && frame.y <= p.y &&
           p.y <= frame.y + frame.height;
}

// From the coordinates of the view's parent (the Root's at the top) to the view's.
graphics::Point localPoint(const View& view, const graphics::Point& p) {
    const graphics::Rect& frame = view.getFrame();
    // The frame's origin is taken off before the view's own transform is undone: with a frame at
    // (10, 20), the point (15, 50) becomes (5, 30) and is then mapped back.
    return view.getTransform().inverseMapPoint({p.x - frame.x, p.y - frame.y});
}

// From the Root's coordinates to the view's, through the views holding it.
graphics::Point pointIn(const View& view, const graphics::Point& p) {
    const View* parent = view.getParent();
    return localPoint(view, parent != nullptr ? pointIn(*parent, p) : p);
}

// Every view of the list and, after each, the views inside it.
template <typename Visit>
void eachView(container::Chain<View>& list, Visit& visit) {
    for (View* view : list) {
        visit(view);
        if (container::Chain<View>* children = view->getChildren(); children != nullptr) {
            eachView(*children, visit);
        }
    }
}

// The rendering context, when a Root can serve the window it draws into from this thread.
graphics3d::Context* servable(graphics3d::Context* renderingContext) {
    if (renderingContext == nullptr || renderingContext->getGlContext() == nullptr) {
        throw Gui3dException("3D GUI root: the OpenGL view has no GL context");
    }
    if (renderingContext->getWindow() == nullptr ||
        IsWindow(renderingContext->getWindow()) == FALSE) {
        throw Gui3dException("3D GUI root: the rendering context draws into no window");
    }
    if (GetWindowThreadProcessId(renderingContext->getWindow(), nullptr) != GetCurrentThreadId()) {
        throw Gui3dException("3D GUI root: built on another thread than its OpenGL view's window");
    }
    if (wglGetCurrentContext() != renderingContext->getGlContext()) {
        throw Gui3dException("3D GUI root: the OpenGL view's GL context is not current");
    }
    return renderingContext;
}

// A point with its words signed again, as a captured pointer outside the window has them.
graphics::Point signedPoint(const graphics::Point& p) {
    return {static_cast<float>(static_cast<short>(p.x)),
            static_cast<float>(static_cast<short>(p.y))};
}

constexpr unsigned ButtonsDown = input::LeftDown | input::MiddleDown | input::RightDown;

bool isButtonDown(unsigned button) {
    return (button & ButtonsDown) != 0;
}

// The character a key the Root takes types, which goes nowhere either.
int characterOf(int key) {
    return key == VK_TAB ? '\t' : key == VK_ESCAPE ? 0x1B : -1;
}

} // namespace

Root::Root(graphics3d::Context* renderingContext)
    : size{static_cast<float>(servable(renderingContext)->frameBuffer.getWidth()),
           static_cast<float>(renderingContext->frameBuffer.getHeight())},
      context(renderingContext), hwnd(renderingContext->getWindow()) {
    setThread(system::Thread::current());
    previousWindowProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Root::windowProcedure));
}

Root::~Root() {
    clearThread();
    if (previousWindowProcedure != nullptr) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousWindowProcedure));
        previousWindowProcedure = nullptr;
    }
    closePopups();
    while (views.count() > 0) {
        removeView(*views.begin());
    }
}

types::String Root::getName() const {
    return name;
}

bool Root::isValid() const {
    return true;
}

types::String Root::getClassName() const {
    return Messenger::getClassName() + ":Root";
}

bool Root::postMessage(application::Handler*, application::Message* message) {
    // Nothing is queued here, so the message handed over is recycled at once and the caller is
    // told that it was not posted.
    application::Message::recycle(message);
    return false;
}

bool Root::postMessage2(application::Handler* handler, application::Message* message) {
    return postMessage(handler, message);
}

bool Root::canPost() {
    return false;
}

bool Root::drawBackground() {
    return true;
}

bool Root::onResized(const graphics::Size& newSize) {
    float dx = newSize.width - previousSize.width;
    float dy = newSize.height - previousSize.height;
    if (dx != 0.0f || dy != 0.0f) {
        for (View* view : views) {
            if (view->getLayout() != 0) {
                view->followResize(dx, dy);
            }
        }
    }
    previousSize = newSize;
    if (contentLayout) {
        contentLayout->place({0.0f, 0.0f, newSize.width, newSize.height});
    }
    return true;
}

bool Root::onKeyDown(int) {
    return true;
}

bool Root::onKeyUp(int) {
    return true;
}

bool Root::onChar(int, unsigned) {
    return true;
}

template <typename Offer>
bool Root::offer(const graphics::Point& point, Offer offer) {
    const std::uint32_t before = changes;
    for (container::Chain<View>* layer : {&popups, &views}) {
        if (offerIn(*layer, point, offer, before)) {
            return true;
        }
    }
    return false;
}

// A view's children lie over it, so they are offered the point first; the parts of them
// outside it are clipped away and hit nothing.
template <typename Offer>
bool Root::offerIn(container::Chain<View>& list, const graphics::Point& point, Offer& offer,
                   std::uint32_t before) {
    for (View* view : list) {
        if (!view->isEnabled() || !hits(view->getFrame(), point)) {
            continue;
        }
        auto hold = object::Ref<View>::share(view);
        const graphics::Point local = localPoint(*view, point);
        container::Chain<View>* children = view->getChildren();
        if (children != nullptr && offerIn(*children, local, offer, before)) {
            return true;
        }
        if (offer(*view, local) || changes != before) {
            return true;
        }
    }
    return false;
}

bool Root::onMouseMoved(const graphics::Point& point, unsigned state) {
    const std::uint32_t before = changes;
    bool taken = offer(point, [&](View& view, const graphics::Point& local) {
        if (&view != hover) {
            if (hover != nullptr) {
                auto left = object::Ref<View>::share(std::exchange(hover, nullptr));
                left->onMouseLeft();
                if (changes != before) {
                    return true;
                }
            }
            hover = &view;
            view.onMouseEntered(point, state);
            if (changes != before) {
                return true;
            }
        }
        return view.onMouseMoved(local, state);
    });
    if (taken) {
        return true;
    }
    leaveHover();
    return false;
}

// A left press that a focusable view takes gives it the focus.
bool Root::onMouseButton(const graphics::Point& point, unsigned state) {
    return offer(point, [&](View& view, const graphics::Point& local) {
        if (!view.onMouseButton(local, state)) {
            return false;
        }
        if ((state & input::LeftDown) != 0 && view.root == this && view.takesFocus()) {
            setFocus(&view);
        }
        return true;
    });
}

// The wheel goes to the view that has the pointer, or the one under it that took the last
// move, and from a view that does not take it to the one holding it.
bool Root::onMouseWheel(float distance, unsigned state) {
    const std::uint32_t before = changes;
    for (View* over = capture != nullptr ? capture : hover; over != nullptr;
         over = over->getParent()) {
        auto hold = object::Ref<View>::share(over);
        if (over->onMouseWheel(distance, state)) {
            return true;
        }
        if (changes != before) {
            return false;
        }
    }
    return false;
}

bool Root::onMouseEntered(const graphics::Point& point, unsigned state) {
    offer(point, [&](View& view, const graphics::Point& local) {
        return view.onMouseEntered(local, state);
    });
    return true;
}

bool Root::onMouseLeft() {
    leaveHover();
    return true;
}

bool Root::notifyAllFirst() {
    auto notify = [](View* view) { view->onNotifyFirst(); };
    eachView(views, notify);
    return true;
}

bool Root::notifyAllSecond() {
    auto notify = [](View* view) { view->onNotifySecond(); };
    eachView(views, notify);
    return true;
}

void Root::activate() {
    active = true;
    pointer.leave();
}

bool Root::addView(View* view) {
    return add(views, view);
}

// The popup may now lie over the hover view, which therefore loses the pointer until the next
// move finds what is under it.
bool Root::addPopup(View* view) {
    if (!add(popups, view)) {
        return false;
    }
    leaveHover();
    return true;
}

bool Root::add(container::Chain<View>& layer, View* view) {
    if (view == nullptr || view->root != nullptr || view->parent != nullptr) {
        return false;
    }
    ++changes;
    hoverStale = true;
    layer.append(view);
    invalidate();
    join(view);
    return true;
}

void Root::adopt(View* view) {
    ++changes;
    hoverStale = true;
    invalidate();
    join(view);
}

void Root::disown(View* view) {
    auto hold = object::Ref<View>::share(view);
    ++changes;
    hoverStale = true;
    leave(view);
    invalidate();
}

// A hook that changes the views may have taken a child out of its list, so after one the
// children are walked again, until none is left to do.
template <typename Left, typename Step>
void Root::eachChildLeft(View* view, Left left, Step step) {
    container::Chain<View>* children = view->getChildren();
    for (bool again = children != nullptr; again;) {
        again = false;
        const std::uint32_t before = changes;
        for (View* child : *children) {
            if (left(*child)) {
                auto hold = object::Ref<View>::share(child);
                step(child);
                if (changes != before) {
                    again = true;
                    break;
                }
            }
        }
    }
}

// The views inside join after their holder.
void Root::join(View* view) {
    attach(view);
    view->root = this;
    view->context = &context;
    view->onAttached();
    eachChildLeft(
        view, [&](const View& child) { return view->root == this && child.root == nullptr; },
        [&](View* child) { join(child); });
}

// The views inside leave before their holder.
void Root::leave(View* view) {
    eachChildLeft(
        view, [&](const View& child) { return child.root == this; },
        [&](View* child) { leave(child); });
    if (view == focus) {
        focus = nullptr;
        view->onFocusLost();
    }
    if (view == hover) {
        hover = nullptr;
    }
    if (view == capture) {
        endCapture(false);
    }
    forgetKeys(view);
    view->onDetached();
    view->root = nullptr;
    view->context = nullptr;
    detach(view);
}

void Root::viewsMoved() {
    hoverStale = true;
    invalidate();
}

bool Root::removeView(View* view) {
    if (view == nullptr || view->root != this || view->parent != nullptr) {
        return false;
    }
    auto hold = object::Ref<View>::share(view);
    ++changes;
    hoverStale = true;
    leave(view);
    views.remove(view);
    popups.remove(view);
    invalidate();
    return true;
}

void Root::closePopups() {
    while (popups.count() > 0) {
        removeView(lastPopup());
    }
}

bool Root::setFocus(View* view) {
    if (view != nullptr && (view->root != this || !view->isEnabled())) {
        return false;
    }
    if (view == focus) {
        return true;
    }
    auto gained = object::Ref<View>::share(view);
    auto lost = object::Ref<View>::share(std::exchange(focus, view));
    invalidate();
    if (lost) {
        lost->onFocusLost();
    }
    if (gained && focus == gained.get()) {
        gained->onFocusGained();
    }
    return true;
}

bool Root::moveFocus(bool backwards) {
    View* first = nullptr;
    View* last = nullptr;
    View* before = nullptr;
    View* after = nullptr;
    bool passed = false;
    auto visit = [&](View* view) {
        if (view == focus) {
            passed = true;
        } else if (view->takesFocus()) {
            first = first != nullptr ? first : view;
            last = view;
            before = passed ? before : view;
            after = passed && after == nullptr ? view : after;
        }
    };
    eachView(views, visit);
    eachView(popups, visit);
    View* next =
        backwards ? (before != nullptr ? before : last) : (after != nullptr ? after : first);
    return next != nullptr && setFocus(next);
}

bool Root::setCapture(View* view) {
    if (view == nullptr || view->root != this || !view->isEnabled() || heldButtons == 0) {
        return false;
    }
    if (capture != nullptr && capture != view) {
        endCapture(true);
    }
    capture = view;
    SetCapture(hwnd);
    return true;
}

bool Root::releaseCapture() {
    if (capture == nullptr) {
        return false;
    }
    endCapture(true);
    return true;
}

void Root::withdrawInput(View* view) {
    if (view == nullptr || view->root != this) {
        return;
    }
    auto hold = object::Ref<View>::share(view);
    if (view == focus) {
        setFocus(nullptr);
    }
    if (view == capture) {
        endCapture(true);
    }
    if (view == hover) {
        hover = nullptr;
        view->onMouseLeft();
    }
    // The next press looks again for what is under the pointer.
    hoverStale = true;
}

void Root::endCapture(bool tellView) {
    auto freed = object::Ref<View>::share(std::exchange(capture, nullptr));
    hoverStale = true;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (tellView) {
        freed->onCaptureLost();
    }
    if (!pointer.isInside()) {
        leaveHover();
    }
}

void Root::setContentLayout(Layout* newLayout) {
    contentLayout = object::Ref<Layout>::share(newLayout);
    if (contentLayout) {
        contentLayout->place({0.0f, 0.0f, size.width, size.height});
    }
    invalidate();
}

void Root::invalidate() {
    if (!framePending) {
        framePending = true;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void Root::setTheme(const Theme& newTheme) {
    theme = newTheme;
    invalidate();
}

void Root::draw() {
    framePending = false;
    context.begin();
    context.flush();
    context.pushClip({0.0f, 0.0f, std::trunc(size.width), std::trunc(size.height)});
    drawBackground();
    drawViews(views, changes);
    drawViews(popups, changes);
    context.end();
}

// What views draw through the context alone is recorded and drawn merged; a view that draws
// with GL itself first has everything before it drawn. A view that changes the views while it
// draws ends the frame's drawing and asks for another.
bool Root::drawViews(container::Chain<View>& list, std::uint32_t before) {
    for (View* view : list) {
        auto hold = object::Ref<View>::share(view);
        if (view->drawsThroughContextOnly()) {
            context.beginRecordedView(view->getRootTransform());
            view->draw();
            context.endRecordedView();
        } else {
            context.submit();
            GLfloat matrix[16];
            view->getRootTransform().toMatrix4(matrix);
            glLoadMatrixf(matrix);
            view->draw();
        }
        if (changes != before) {
            invalidate();
            return false;
        }
        container::Chain<View>* children = view->getChildren();
        if (children != nullptr && children->count() > 0) {
            context.pushClip(view->getRootFrame());
            const bool drawn = drawViews(*children, before);
            context.popClip();
            if (!drawn) {
                return false;
            }
        }
    }
    return true;
}

void Root::forget(View* view) {
    ++changes;
    hoverStale = true;
    forgetKeys(view);
    if (view == focus) {
        focus = nullptr;
    }
    if (view == hover) {
        hover = nullptr;
    }
    if (view == capture) {
        capture = nullptr;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
    }
}

void Root::leaveHover() {
    if (hover != nullptr) {
        auto left = object::Ref<View>::share(std::exchange(hover, nullptr));
        left->onMouseLeft();
    }
}

LRESULT CALLBACK Root::windowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* root = reinterpret_cast<Root*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
    return root->handleWindowMessage(handle, message, wParam, lParam);
}

LRESULT Root::passOn(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(previousWindowProcedure, handle, message, wParam, lParam);
}

LRESULT Root::handleWindowMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        return 0;
    }
    if (message == WM_SIZE) {
        return handleSize(handle, wParam, lParam);
    }
    if (!active) {
        return passOn(handle, message, wParam, lParam);
    }
    if (message == WM_CAPTURECHANGED) {
        if (capture != nullptr && reinterpret_cast<HWND>(lParam) != hwnd) {
            heldButtons = 0;
            endCapture(true);
        }
        return passOn(handle, message, wParam, lParam);
    }
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) {
        // Keys held with Alt reach the views too (Alt+Down opens a list); the window's own
        // procedure still sees them, for what the system does with them.
        dispatch(
            gui::input::decode(message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP, wParam, lParam));
        return passOn(handle, message, wParam, lParam);
    }
    gui::input::Event event = gui::input::decode(message, wParam, lParam);
    if (event.kind == gui::input::Event::None) {
        return passOn(handle, message, wParam, lParam);
    }
    return dispatch(event);
}

LRESULT Root::dispatch(const gui::input::Event& event) {
    using gui::input::Event;
    switch (event.kind) {
    case Event::KeyDown:
    case Event::KeyRepeat:
        keyDown(event);
        return 0;
    case Event::KeyUp:
        keyUp(event);
        return 0;
    case Event::Character:
        character(event);
        return 0;
    case Event::PointerMove:
        heldButtons = event.held & ButtonsDown;
        if (!toCapture(event)) {
            pointerMoved(event);
        }
        return 0;
    case Event::PointerButton:
        pointerButton(event);
        return 0;
    case Event::Wheel:
        return onMouseWheel(event.distance, event.state) ? 1 : 0;
    case Event::PointerLeave:
        pointer.leave();
        // A view holding the pointer hears of the leave once it lets go.
        if (capture == nullptr || hover != capture) {
            onMouseLeft();
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT Root::handleSize(HWND handle, WPARAM wParam, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    size = {static_cast<float>(client.right - client.left),
            static_cast<float>(client.bottom - client.top)};
    onResized(size);
    hoverStale = true;
    invalidate();
    return passOn(handle, WM_SIZE, wParam, lParam);
}

View* Root::lastPopup() {
    View* last = nullptr;
    for (View* view : popups) {
        last = view;
    }
    return last;
}

// Keys go to the last popup first, which Escape closes; then Tab and Shift+Tab move the
// focus; the rest go to the focus view, or the Root itself. Repeats reach only a popup or
// the focus view, and a held Tab keeps moving the focus. A release goes to the popup that
// took its press, else to the focus view.
void Root::keyDown(const gui::input::Event& event) {
    const int key = event.code;
    const bool repeat = event.kind == gui::input::Event::KeyRepeat;
    if (!repeat) {
        swallowedKey = 0;
    }
    View* popup = lastPopup();
    if (popup != nullptr && key == VK_ESCAPE && !repeat) {
        swallowedKey = key;
        removeView(popup);
        return;
    }
    if (popup != nullptr) {
        auto hold = object::Ref<View>::share(popup);
        if (repeat ? popup->onKeyRepeat(key) : popup->onKeyDown(key)) {
            // Unless the press closed it.
            if (!repeat && popup->root == this) {
                pressed(key, popup);
            }
            return;
        }
    }
    if (key == VK_TAB) {
        swallowedKey = key;
        moveFocus((input::keyModifiers() & (input::LeftShift | input::RightShift)) != 0);
        return;
    }
    if (focus != nullptr) {
        auto hold = object::Ref<View>::share(focus);
        repeat ? focus->onKeyRepeat(key) : focus->onKeyDown(key);
    } else if (!repeat) {
        onKeyDown(key);
    }
}

void Root::keyUp(const gui::input::Event& event) {
    const int key = event.code;
    if (key == swallowedKey) {
        swallowedKey = 0;
        return;
    }
    for (HeldKey& held : heldKeys) {
        if (held.key == key) {
            auto popup = object::Ref<View>::share(std::exchange(held, HeldKey{}).view);
            if (popup->onKeyUp(key)) {
                return;
            }
            break;
        }
    }
    if (focus != nullptr) {
        auto hold = object::Ref<View>::share(focus);
        focus->onKeyUp(key);
    } else {
        onKeyUp(key);
    }
}

void Root::pressed(int key, View* popup) {
    HeldKey* slot = nullptr;
    for (HeldKey& held : heldKeys) {
        if (held.key == key) {
            slot = &held;
            break;
        }
        slot = slot == nullptr && held.key == 0 ? &held : slot;
    }
    // With every place taken by other keys held, the first gives way.
    *(slot != nullptr ? slot : &heldKeys[0]) = {key, popup};
}

void Root::forgetKeys(const View* view) {
    for (HeldKey& held : heldKeys) {
        if (held.view == view) {
            held = {};
        }
    }
}

void Root::character(const gui::input::Event& event) {
    if (swallowedKey != 0 && event.code == characterOf(swallowedKey)) {
        return;
    }
    if (View* popup = lastPopup(); popup != nullptr) {
        auto hold = object::Ref<View>::share(popup);
        if (popup->onChar(event.code, event.state)) {
            return;
        }
    }
    if (focus != nullptr) {
        auto hold = object::Ref<View>::share(focus);
        focus->onChar(event.code, event.state);
    } else {
        onChar(event.code, event.state);
    }
}

void Root::pointerMoved(const gui::input::Event& move) {
    if (gui::input::Event entry = pointer.enter(hwnd, move);
        entry.kind == gui::input::Event::PointerEnter) {
        onMouseEntered(entry.point, entry.state);
    }
    onMouseMoved(move.point, move.state);
    hoverStale = false;
}

void Root::pointerButton(const gui::input::Event& event) {
    using gui::input::Event;
    const unsigned down = event.state & ButtonsDown;
    heldButtons = isButtonDown(event.state) ? heldButtons | down
                                            : heldButtons & ~(event.state >> 4 & ButtonsDown);
    if (toCapture(event)) {
        if (heldButtons == 0 && capture != nullptr) {
            endCapture(true);
        }
        return;
    }
    if (isButtonDown(event.state) && popups.count() > 0) {
        bool onPopup = false;
        for (View* view : popups) {
            onPopup = onPopup || hits(view->getFrame(), event.point);
        }
        if (!onPopup) {
            closePopups();
            return;
        }
    }
    // A resting pointer may be over another view than the hover view: before the first
    // move, or after a resize has moved the views. The move the window system does not
    // send is made here, so that a view pressed is the one that gets the leave.
    if (event.state == input::LeftDown && (!pointer.isInside() || hoverStale)) {
        Event move = event;
        move.kind = Event::PointerMove;
        move.state = (event.held & ~input::LeftDown) | input::LeftUp;
        pointerMoved(move);
    }
    onMouseButton(event.point, event.state);
}

bool Root::toCapture(const gui::input::Event& event) {
    if (capture == nullptr) {
        return false;
    }
    auto hold = object::Ref<View>::share(capture);
    graphics::Point point = pointIn(*capture, signedPoint(event.point));
    if (event.kind == gui::input::Event::PointerMove) {
        capture->onMouseMoved(point, event.state);
    } else {
        capture->onMouseButton(point, event.state);
    }
    return true;
}

} // namespace korvel::gui3d
