#pragma once

#include "Camera.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Mode.h"
#include "korvel/gui/OpenGL.h"
#include "korvel/gui3d/Root.h"

#include <string>

namespace korvel::demo {

// The demonstration's OpenGL view: when realized it builds a 3D GUI of three buttons, the
// picture of "test.png" and four lines of text in four fonts, read from the working
// directory, and draws it on every paint.
class DemoView : public gui::OpenGL {
public:
    explicit DemoView(const graphics::Rect& frame);

    // False when there is no GL context or the scene cannot be built; the reason is kept
    // and the window is asked to close.
    bool realize() override;
    bool unrealize() override;
    void render() override;

    // Why the view could not show its scene; empty while it can. Written on the loop
    // thread; read there or after the loop thread has ended.
    const std::string& getFailure() const { return failure; }

    graphics3d::Context* getRenderingContext() const { return renderingContext; }
    graphics3d::Mode* getMode() const { return mode; }
    Camera* getCamera() const { return camera; }
    gui3d::Root* getRoot() const { return root; }

private:
    void buildScene();
    void fail(const std::string& reason);

    graphics3d::Context* renderingContext = nullptr;
    graphics3d::Mode* mode = nullptr;
    Camera* camera = nullptr;
    gui3d::Root* root = nullptr;
    std::string failure;
};

} // namespace korvel::demo
