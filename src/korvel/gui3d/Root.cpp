/*
 * Lays views over the native window of a 3D rendering context by putting its own window procedure
 * in front of the existing one. Messages enter through windowProcedure() and are decoded in
 * handleWindowMessage(): keys go to the focus view or, without one, to the root's own hooks, and
 * mouse input goes to the views under the pointer. While the root is not active, messages other
 * than WM_SIZE and WM_DESTROY go straight to the previous procedure. Drawing is a separate path:
 * draw() runs the views inside one begin/end pass of the shared context.
 */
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
    // The frame's origin is taken off before the view's own transform is undone: with a frame at
    // (10, 20), the point (15, 50) becomes (5, 30) and is then mapped back.
    return view.getTransform().inverseMapPoint({p.x - frame.x, p.y - frame.y});
}

void followResize(View& view, float dx, float dy) {
    std::uint32_t layout = view.getLayout();
    graphics::Rect frame = view.getFrame();
    bool left = (layout & View::AnchorLeft) != 0;
    bool right = (layout & View::AnchorRight) != 0;
    bool top = (layout & View::AnchorTop) != 0;
    bool bottom = (layout & View::AnchorBottom) != 0;
    // Anchored to both sides a view stretches, to the right alone it moves, and otherwise it
    // stays. For dx 20, a view at x 50 with width 100 becomes 120 wide in the first case and moves
    // to x 70 in the second. The vertical axis works the same way.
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
    // The pointer is stored before the procedure is swapped, because windowProcedure() uses it
    // without a check from its first message on.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Root::windowProcedure));
}

Root::~Root() {
    clearThread();
    // The previous procedure goes back in before the views are removed, so no further window
    // message is routed to a root being taken apart.
    if (previousWindowProcedure != nullptr) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousWindowProcedure));
        previousWindowProcedure = nullptr;
    }
    while (views.count() > 0) {
        // removeView() shortens the chain, so the loop takes the first view afresh each time
        // instead of holding an iterator.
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
    // Views move by the difference from the last size seen, not from an original layout, so
    // previousSize has to be updated after each resize.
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
        // The old view gets its leave before the new one gets its enter, and hover already names
        // the new view when its hook runs.
        if (view != hover) {
            if (hover != nullptr) {
                hover->onMouseLeft();
            }
            hover = view;
            view->onMouseEntered(point, state);
        }
        // A view that does not consume the move lets the search go on, so a further view under the
        // pointer can take over the hover.
        if (view->onMouseMoved(localPoint(*view, point), state)) {
            return true;
        }
    }
    // No view consumed the move, so none keeps the hover, even if one was entered in the loop
    // above.
    leaveHover();
    return false;
}

bool Root::onMouseButton(const graphics::Point& point, unsigned state) {
    for (View* view : views) {
        // The hit test uses root coordinates, but the view receives the point in its own. The
        // first view in chain order to return true ends the search.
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
    // Clearing this makes the next mouse move count as an entry, which also asks for leave
    // tracking again.
    mouseInside = false;
}

bool Root::addView(View* view) {
    // A view that already has a root or a parent is refused, so it cannot end up in two places.
    if (view == nullptr || view->root != nullptr || view->parent != nullptr) {
        return false;
    }
    views.append(view);
    attach(view);
    // Root and context are set before the hook, so onAttached() can already use them.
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
        // Focus is cleared before the hook runs, so onFocusLost() does not find the view still
        // focused.
        focus = nullptr;
        view->onFocusLost();
    }
    if (view == hover) {
        hover = nullptr;
    }
    // The hook runs while root and context are still set; the links are cut afterwards. The view
    // itself is not deleted here.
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
        // The new focus is in place before the old view is told, so its hook sees the change as
        // made.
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
    // GL counts scissor rows from the bottom, so the offset keeps the area at the top: a 600 high
    // frame buffer and a 500 high root give y 100.
    glScissor(0, graphics3d::Context::current()->frameBuffer.height - h, w, h);
    drawBackground();
    for (View* view : views) {
        // The previous view's batch must end here, since GL does not accept a matrix load between
        // glBegin() and glEnd().
        context.flush();
        GLfloat matrix[16];
        view->getRootTransform().toMatrix4(matrix);
        glLoadMatrixf(matrix);
        view->draw();
    }
    context.end();
}

// Drops the root's pointers to the view without calling its hooks, unlike removeView().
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
        // Hover is cleared before the call, so a hook that leads back here does not send a second
        // leave.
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
    // Resizes are handled before the active check, so size and anchored views stay current while
    // the root is inactive.
    if (message == WM_SIZE) {
        return handleSize(handle, wParam, lParam);
    }
    if (!active) {
        return passOn(handle, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
        return handleKeyDown(wParam, lParam);
    case WM_KEYUP:
        if (focus != nullptr) {
            focus->onKeyUp(static_cast<int>(wParam));
        } else {
            onKeyUp(static_cast<int>(wParam));
        }
        return 0;
    case WM_CHAR:
        handleChar(wParam);
        return 0;
    case WM_MOUSEMOVE:
        return handleMouseMove(wParam, lParam);
    case WM_LBUTTONDOWN:
        // A resting pointer may be over another view than the hover view: before the first
        // move, or after a resize has moved the views. The move the window system does not
        // send is made here, so that a view pressed is the one that gets the leave.
        if (!mouseInside || hoverStale) {
            // The button bit is masked out because this move stands for the pointer's position
            // before the press.
            handleMouseMove(wParam & ~MK_LBUTTON, lParam);
        }
        onMouseButton(input::pointOf(lParam), input::buttonState(message));
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        onMouseButton(input::pointOf(lParam), input::buttonState(message));
        return 0;
    case WM_MOUSEWHEEL:
        // The result tells the sender whether the wheel was consumed; an unconsumed wheel is not
        // passed to the previous procedure.
        return onMouseWheel(input::wheelDistance(wParam), input::mouseState(LOWORD(wParam))) ? 1
                                                                                             : 0;
    case WM_MOUSELEAVE:
        mouseInside = false;
        onMouseLeft();
        return 0;
    default:
        return passOn(handle, message, wParam, lParam);
    }
}

LRESULT Root::handleSize(HWND handle, WPARAM wParam, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    size = {static_cast<float>(client.right - client.left),
            static_cast<float>(client.bottom - client.top)};
    onResized(size);
    hoverStale = true;
    // The previous procedure also gets the resize, after the views have been adjusted.
    return passOn(handle, WM_SIZE, wParam, lParam);
}

// Bit 30 of lParam marks an auto-repeat of a key already down.
LRESULT Root::handleKeyDown(WPARAM wParam, LPARAM lParam) {
    if ((lParam & (LPARAM{1} << 30)) != 0) {
        // Repeats are swallowed, so a held key gives one key-down call; repeated characters still
        // arrive through WM_CHAR.
        return 0;
    }
    if (focus != nullptr) {
        focus->onKeyDown(static_cast<int>(wParam));
    } else {
        onKeyDown(static_cast<int>(wParam));
    }
    return 0;
}

void Root::handleChar(WPARAM wParam) {
    unsigned modifiers = input::keyModifiers();
    if (focus != nullptr) {
        focus->onChar(static_cast<int>(wParam), modifiers);
    } else {
        onChar(static_cast<int>(wParam), modifiers);
    }
}

LRESULT Root::handleMouseMove(WPARAM wParam, LPARAM lParam) {
    graphics::Point point = input::pointOf(lParam);
    unsigned state = input::mouseState(wParam);
    if (!mouseInside) {
        mouseInside = true;
        onMouseEntered(point, state);
        // Windows sends WM_MOUSELEAVE only on request, and each request is used up by one leave,
        // so it is made again on every entry.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        _TrackMouseEvent(&track);
    }
    onMouseMoved(point, state);
    // The move has just matched hover to the current frames, so the next press needs no made-up
    // move.
    hoverStale = false;
    return 0;
}

} // namespace korvel::gui3d
