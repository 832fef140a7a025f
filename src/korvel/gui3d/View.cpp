/*
 * Places a rectangle within a parent, maps it to the Root's coordinates and gives the drawing and
 * input hooks neutral defaults. The frame, the transform and the parent are the inputs; bounds and
 * rootTransform are derived from them and go stale unless a change is followed by frameChanged()
 * or setParent(). Only the view itself is recomputed here, not the views inside it.
 */
#include "korvel/gui3d/View.h"

#include "korvel/gui3d/Root.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace korvel::gui3d {

// The initializer of bounds reads the parameter, which hides the member of the same name, so it
// does not matter that bounds is initialized before the member frame.
View::View(const graphics::Rect& frame)
    : bounds{0.0f, 0.0f, frame.width, frame.height}, frame(frame) {
    rootTransform = composedTransform();
}

// The Root's list and handler chain each hold a reference, so a view still in a Root is
// only destroyed here after a release too many or as an embedded object; it lets go of the
// Root's pointers to it, and its links leave the Root's chains without a further release.
View::~View() {
    if (root != nullptr) {
        root->forget(this);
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

bool View::spareHook1() {
    return true;
}

bool View::spareHook2() {
    return true;
}

bool View::onFocusLost() {
    return true;
}

bool View::onAttached() {
    return true;
}

bool View::onDetached() {
    return true;
}

bool View::draw() {
    return true;
}

bool View::onResized(const graphics::Size&) {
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

bool View::onNotifyFirst() {
    return true;
}

bool View::onNotifySecond() {
    return true;
}

void View::updateTransform() {
    rootTransform = composedTransform();
}

bool View::takesFocus() const {
    return false;
}

bool View::onFocusGained() {
    return true;
}

bool View::onKeyRepeat(int) {
    return true;
}

bool View::onCaptureLost() {
    return true;
}

// Unlike the other input hooks, which answer true, this one leaves the event untaken.
bool View::onMouseWheel(float, unsigned) {
    return false;
}

graphics::Size View::getPreferredSize() const {
    return {};
}

container::Chain<View>* View::getChildren() {
    return nullptr;
}

void View::invalidate() {
    if (root != nullptr) {
        root->invalidate();
    }
}

bool View::isFocused() const {
    return root != nullptr && root->getFocus() == this;
}

// Bounds and root transform are updated before onResized(), because overrides lay out from them,
// as Toggle does. The hook also runs when the view has only moved.
void View::frameChanged() {
    bounds = transform.inverseMapRect({0.0f, 0.0f, frame.width, frame.height});
    rootTransform = composedTransform();
    onResized({frame.width, frame.height});
}

void View::setFrame(const graphics::Rect& newFrame) {
    frame = newFrame;
    frameChanged();
}

void View::setParent(View* view) {
    parent = view;
    updateTransform();
}

// Each axis is handled alone: both anchors stretch, the far one alone moves, and the near one or
// none leaves the frame as it is. With x 10, width 50 and dx 20, AnchorRight gives x 30, while
// both give width 70.
void View::followResize(float dx, float dy) {
    const bool left = (layout & AnchorLeft) != 0;
    const bool right = (layout & AnchorRight) != 0;
    const bool top = (layout & AnchorTop) != 0;
    const bool bottom = (layout & AnchorBottom) != 0;
    graphics::Rect moved = frame;
    if (left && right) {
        moved.width += dx;
    } else if (right) {
        moved.x += dx;
    }
    if (top && bottom) {
        moved.height += dy;
    } else if (bottom) {
        moved.y += dy;
    }
    setFrame(moved);
}

graphics::Rect View::getRootFrame() const {
    const graphics::Transform<float>& m = rootTransform;
    float left = std::numeric_limits<float>::max();
    float top = left;
    // lowest() and not min(), which for a float is the smallest positive value and would be wrong
    // for negative coordinates.
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    // All four corners are mapped, since under a rotation any of them can be the outermost.
    for (float x : {bounds.x, bounds.x + bounds.width}) {
        for (float y : {bounds.y, bounds.y + bounds.height}) {
            const float rootX = m.a * x + m.b * y + m.tx;
            const float rootY = m.c * x + m.d * y + m.ty;
            left = std::min(left, rootX);
            right = std::max(right, rootX);
            top = std::min(top, rootY);
            bottom = std::max(bottom, rootY);
        }
    }
    return {left, top, right - left, bottom - top};
}

// Relies on the parent's root transform being current, so parents must be updated before their
// children. Without scaling, a frame at (10, 5) in a parent at (100, 50) maps its origin to (110,
// 55).
graphics::Transform<float> View::composedTransform() const {
    graphics::Transform<float> local = transform.translated({frame.x, frame.y});
    return parent != nullptr ? parent->rootTransform * local : local;
}

} // namespace korvel::gui3d
