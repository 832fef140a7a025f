#include "korvel/gui3d/Root.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui/Input.h"
#include "korvel/system/Thread.h"

#include <GL/gl.h>

namespace korvel::gui3d {

namespace {

namespace input = gui::input;

// Both edges belong to the frame.
bool hits(const graphics::Rect& frame, const graphics::Point& p) {
    return frame.x <= p.x && p.x <= frame.x + frame.width && frame.y <= p.y &&
           p.y <= frame.y + frame.height;
}

graphics::Point localPoint(const View& view, const graphics::Point& p) {
    const graphics::Rect& frame = view.getFrame();
    return view.getTransform().inverseMapPoint({p.x - frame.x, p.y - frame.y});
}

void followResize(View& view, float dx, float dy) {
    std::uint32_t layout = view.getLayout();
    graphics::Rect frame = view.getFrame();
    bool left = (layout & View::AnchorLeft) != 0;
    bool right = (layout & View::AnchorRight) != 0;
    bool top = (layout & View::AnchorTop) != 0;
    bool bottom = (layout & View::AnchorBottom) != 0;
    if (left && right) {
        frame.width += dx;
    } else if (right) {
        frame.x += dx;
    }
    if (top && bottom) {
        frame.height += dy;
    } else if (bottom) {
        frame.y += dy;
    }
    view.setFrame(frame);
}

} // namespace

Root::Root(graphics3d::Context* renderingContext)
    : size{static_cast<float>(renderingContext->frameBuffer.width),
           static_cast<float>(renderingContext->frameBuffer.height)},
      context(renderingContext), hwnd(renderingContext->window) {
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
                followResize(*view, dx, dy);
            }
        }
    }
    previousSize = newSize;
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

bool Root::onMouseMoved(const graphics::Point& point, unsigned state) {
    for (View* view : views) {
        if (!hits(view->getFrame(), point)) {
            continue;
        }
        if (view != hover) {
            if (hover != nullptr) {
                hover->onMouseLeft();
            }
            hover = view;
            view->onMouseEntered(point, state);
        }
        if (view->onMouseMoved(localPoint(*view, point), state)) {
            return true;
        }
    }
    leaveHover();
    return false;
}

bool Root::onMouseButton(const graphics::Point& point, unsigned state) {
    for (View* view : views) {
        if (hits(view->getFrame(), point) && view->onMouseButton(localPoint(*view, point), state)) {
            return true;
        }
    }
    return false;
}

bool Root::onMouseWheel(float, unsigned) {
    return false;
}

bool Root::onMouseEntered(const graphics::Point& point, unsigned state) {
    for (View* view : views) {
        if (hits(view->getFrame(), point) &&
            view->onMouseEntered(localPoint(*view, point), state)) {
            break;
        }
    }
    return true;
}

bool Root::onMouseLeft() {
    leaveHover();
    return true;
}

bool Root::notifyAllFirst() {
    for (View* view : views) {
        view->onNotifyFirst();
    }
    return true;
}

bool Root::notifyAllSecond() {
    for (View* view : views) {
        view->onNotifySecond();
    }
    return true;
}

void Root::activate() {
    active = true;
    pointer.leave();
}

bool Root::addView(View* view) {
    if (view == nullptr || view->root != nullptr || view->parent != nullptr) {
        return false;
    }
    views.append(view);
    attach(view);
    view->root = this;
    view->context = &context;
    view->onAttached();
    return true;
}

bool Root::removeView(View* view) {
    if (view == nullptr || view->root != this || view->parent != nullptr) {
        return false;
    }
    if (view == focus) {
        focus = nullptr;
        view->onFocusLost();
    }
    if (view == hover) {
        hover = nullptr;
    }
    view->onDetached();
    view->root = nullptr;
    view->context = nullptr;
    detach(view);
    views.remove(view);
    return true;
}

bool Root::setFocus(View* view) {
    if (view != nullptr && view->root != this) {
        return false;
    }
    if (focus != nullptr && focus != view) {
        View* old = focus;
        focus = view;
        old->onFocusLost();
    }
    focus = view;
    return true;
}

void Root::draw() {
    context.begin();
    auto w = static_cast<GLsizei>(size.width);
    auto h = static_cast<GLsizei>(size.height);
    context.flush();
    glScissor(0, graphics3d::Context::current()->frameBuffer.height - h, w, h);
    drawBackground();
    for (View* view : views) {
        context.flush();
        GLfloat matrix[16];
        view->getRootTransform().toMatrix4(matrix);
        glLoadMatrixf(matrix);
        view->draw();
    }
    context.end();
}

void Root::forget(View* view) {
    if (view == focus) {
        focus = nullptr;
    }
    if (view == hover) {
        hover = nullptr;
    }
}

void Root::leaveHover() {
    if (hover != nullptr) {
        View* left = hover;
        hover = nullptr;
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
    gui::input::Event event = gui::input::decode(message, wParam, lParam);
    if (event.kind == gui::input::Event::None) {
        return passOn(handle, message, wParam, lParam);
    }
    return dispatch(event);
}

// Repeated key-downs are swallowed.
LRESULT Root::dispatch(const gui::input::Event& event) {
    using gui::input::Event;
    switch (event.kind) {
    case Event::KeyDown:
        routeKey(&View::onKeyDown, &Root::onKeyDown, event.code);
        return 0;
    case Event::KeyUp:
        routeKey(&View::onKeyUp, &Root::onKeyUp, event.code);
        return 0;
    case Event::Character:
        routeKey(&View::onChar, &Root::onChar, event.code, event.state);
        return 0;
    case Event::PointerMove:
        pointerMoved(event);
        return 0;
    case Event::PointerButton:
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
        return 0;
    case Event::Wheel:
        return onMouseWheel(event.distance, event.state) ? 1 : 0;
    case Event::PointerLeave:
        pointer.leave();
        onMouseLeft();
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
    return passOn(handle, WM_SIZE, wParam, lParam);
}

// Keyboard input goes to the focus view when there is one, else to the Root itself.
template <typename... Args>
void Root::routeKey(bool (View::*viewHook)(Args...), bool (Root::*ownHook)(Args...), Args... args) {
    if (focus != nullptr) {
        (focus->*viewHook)(args...);
    } else {
        (this->*ownHook)(args...);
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

} // namespace korvel::gui3d
