#pragma once

#include "Camera.h"
#include "OpenGLTicker.h"

#include "korvel/graphics3d/Mode.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/object/Ref.h"

#include <chrono>

namespace korvel::gallery {

// A panel that draws a textured cube turning in perspective behind its views, with GL of its
// own. While in a Root it asks for 20 frames a second through the window of `repainted`,
// when given.
class CubePanel : public gui3d::Panel {
public:
    CubePanel(graphics3d::Texture2D* texture, gui::View* repainted);
    ~CubePanel() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onAttached() override;
    bool onDetached() override;
    // Small, so that a layout gives the controls beside it their room first.
    graphics::Size getPreferredSize() const override;

    // Degrees a second; 0 holds the cube still.
    void setSpeed(float degreesPerSecond) { speed = degreesPerSecond; }

    float getSpeed() const { return speed; }
    float getAngle() const { return angle; }

private:
    void drawCube();
    void stopTicker();

    object::Ref<graphics3d::Texture2D> texture;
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
