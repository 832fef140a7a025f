/*
 * Keeps a counted reference to one texture from construction to destruction and hands it to the
 * GUI's context at each draw.
 */
#include "ImageView.h"

#include "korvel/gui3d/Context.h"

namespace korvel::demo {

ImageView::ImageView(const graphics::Rect& frame, graphics3d::Texture2D* texture)
    : View(frame), texture(texture) {
    setDrawsThroughContextOnly(true);
    if (texture != nullptr) {
        texture->acquire();
    }
}

ImageView::~ImageView() {
    if (texture != nullptr) {
        texture->release();
    }
}

types::String ImageView::getClassName() const {
    return View::getClassName() + ":ImageView";
}

bool ImageView::draw() {
    if (texture == nullptr) {
        return false;
    }
    // drawImage() is given only the place, so the texture must be set before it.
    context->setImage(texture);
    context->drawImage(bounds);
    return true;
}

} // namespace korvel::demo
