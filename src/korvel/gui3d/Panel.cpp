#include "korvel/gui3d/Panel.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Root.h"

namespace korvel::gui3d {

Panel::Panel(const graphics::Rect& frame) : View(frame), placedSize{frame.width, frame.height} {
    setDrawsThroughContextOnly(true);
}

// The views leave the Root with the panel, so here they only lose their parent.
Panel::~Panel() {
    while (views.count() > 0) {
        removeView(*views.begin());
    }
}

types::String Panel::getClassName() const {
    return View::getClassName() + ":Panel";
}

bool Panel::draw() {
    if (context == nullptr) {
        return true;
    }
    static const Theme defaults;
    const Theme& look = root != nullptr ? root->getTheme() : defaults;
    useColor(*context, look.panelBackground);
    context->fillRect(bounds);
    useColor(*context, look.panelBorder);
    context->strokeRect(bounds);
    return true;
}

bool Panel::onResized(const graphics::Size& size) {
    for (View* view : views) {
        view->updateTransform();
    }
    const float dx = size.width - placedSize.width;
    const float dy = size.height - placedSize.height;
    placedSize = size;
    if (dx != 0.0f || dy != 0.0f) {
        for (View* view : views) {
            if (view->getLayout() != 0) {
                view->followResize(dx, dy);
            }
        }
    }
    if (contentLayout) {
        contentLayout->place(bounds);
    }
    if (root != nullptr) {
        root->viewsMoved();
    }
    return true;
}

void Panel::updateTransform() {
    View::updateTransform();
    for (View* view : views) {
        view->updateTransform();
    }
}

container::Chain<View>* Panel::getChildren() {
    return &views;
}

bool Panel::addView(View* view) {
    if (view == nullptr || view->getRoot() != nullptr || view->getParent() != nullptr ||
        liesIn(view)) {
        return false;
    }
    views.append(view);
    view->setParent(this);
    if (root != nullptr) {
        root->adopt(view);
    }
    return true;
}

bool Panel::removeView(View* view) {
    if (view == nullptr || view->getParent() != this) {
        return false;
    }
    auto hold = object::Ref<View>::share(view);
    if (view->getRoot() != nullptr) {
        view->getRoot()->disown(view);
    }
    view->setParent(nullptr);
    views.remove(view);
    return true;
}

void Panel::setContentLayout(gui3d::Layout* newLayout) {
    contentLayout = object::Ref<gui3d::Layout>::share(newLayout);
    if (contentLayout) {
        contentLayout->place(bounds);
    }
    invalidate();
}

// Whether the panel is `view` or lies inside it.
bool Panel::liesIn(const View* view) const {
    for (const View* at = this; at != nullptr; at = at->getParent()) {
        if (at == view) {
            return true;
        }
    }
    return false;
}

} // namespace korvel::gui3d
