#pragma once

#include "Camera.h"

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Mode.h"
#include "korvel/gui/OpenGL.h"
#include "korvel/gui3d/Root.h"
#include "korvel/object/Ref.h"

#include <string>
#include <vector>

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
    // The scene's GL objects go with the context they were made in.
    bool unrealize() override;
    // The keyboard goes to the view, and so to its 3D GUI, whenever the window is active.
    bool onWindowActivated() override;
    void render() override;

    // Why the view could not show its scene; empty while it can. Written on the loop
    // thread; read there or after the loop thread has ended.
    const std::string& getFailure() const { return failure; }
    // What the scene had to do without, such as a font file that could not be read. Written
    // on the loop thread while the view is realized, which `show()` waits for.
    const std::vector<std::string>& getWarnings() const { return warnings; }

    graphics3d::Context* getRenderingContext() const { return renderingContext; }
    graphics3d::Mode* getMode() const { return mode; }
    Camera* getCamera() const { return camera; }
    gui3d::Root* getRoot() const { return root; }

private:
    void buildScene();
    freetype::Font* loadFont(freetype::FontFactory& factory, freetype::Descriptor& descriptor,
                             const char* family);
    void warnOfUnreadableFonts(const freetype::FontFactory& factory);
    void releaseScene();
    void fail(const std::string& reason);

    graphics3d::Context* renderingContext = nullptr;
    graphics3d::Mode* mode = nullptr;
    Camera* camera = nullptr;
    gui3d::Root* root = nullptr;
    // The views draw with these and do not hold them.
    std::vector<object::Ref<freetype::Font>> fonts;
    std::string failure;
    std::vector<std::string> warnings;
};

} // namespace korvel::demo
