#pragma once

#include "Camera.h"
#include "OpenGLTicker.h"

#include "korvel/graphics3d/Mode.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Layout.h"
#include "korvel/gui3d/View.h"
#include "korvel/object/Ref.h"

#include <chrono>

namespace korvel::gallery {

// A textured cube turning in perspective, drawn with GL behind the views of its overlay,
// which the overlay's layout places inside the cube's frame. While in a Root it asks for 20
// frames a second through the window of `repainted`, when given.
class CubeView : public gui3d::View {
public:
    CubeView(graphics3d::Texture2D* texture, gui::View* repainted);
    ~CubeView() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;
    bool onAttached() override;
    bool onDetached() override;
    // The pointer passes through to the views over the cube.
    bool onMouseMoved(const graphics::Point& point, unsigned state) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    // Small, so that a layout gives the controls beside it their room first.
    graphics::Size getPreferredSize() const override;

    // Degrees a second; 0 holds the cube still.
    void setSpeed(float degreesPerSecond) { speed = degreesPerSecond; }
    // The layout of the views drawn over the cube, placed in its frame.
    void setOverlay(gui3d::Layout* layout);

    float getSpeed() const { return speed; }
    float getAngle() const { return angle; }

private:
    // The frame in the Root's coordinates.
    graphics::Rect rootArea() const;
    void drawCube();

    object::Ref<graphics3d::Texture2D> texture;
    object::Ref<gui3d::Layout> overlay;
    object::Ref<demo::Camera> camera;
    // Depth-tested, for the cube's faces.
    object::Ref<graphics3d::Mode> mode;
    gui::View* repainted;
    demo::OpenGLTicker* ticker = nullptr;
    float speed = 60.0f;
    float angle = 30.0f;
    std::chrono::steady_clock::time_point lastFrame;
    bool drawnBefore = false;
};

} // namespace korvel::gallery
