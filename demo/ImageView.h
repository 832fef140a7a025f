#pragma once

#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/View.h"

namespace korvel::demo {

// A 3D GUI view that fills its bounds with a texture, one texel per unit, only through the
// context.
class ImageView : public gui3d::View {
public:
    // Takes a counted reference to `texture`; null draws nothing.
    ImageView(const graphics::Rect& frame, graphics3d::Texture2D* texture);
    ~ImageView() override;

    types::String getClassName() const override;
    bool draw() override;

    graphics3d::Texture2D* getTexture() const { return texture; }

private:
    graphics3d::Texture2D* texture;
};

} // namespace korvel::demo
