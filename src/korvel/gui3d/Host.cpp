#include "korvel/gui3d/Host.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Gui3dException.h"

#include "platform/user.h"

#include <GL/gl.h>

#include <utility>

namespace korvel::gui3d {

Host::Host(const graphics::Rect& frame, Build build) : OpenGL(frame), build(std::move(build)) {
    setLayout(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
}

types::String Host::getClassName() const {
    return OpenGL::getClassName() + ":Host";
}

bool Host::realize() {
    if (!OpenGL::realize()) {
        throw Gui3dException("the display offers no OpenGL pixel format or context for the "
                             "3D GUI's view");
    }
    root = new Root(getRenderContext());
    try {
        if (build) {
            build(*root);
        }
    } catch (...) {
        releaseRoot();
        throw;
    }
    root->activate();
    return true;
}

bool Host::unrealize() {
    releaseRoot();
    return OpenGL::unrealize();
}

void Host::releaseRoot() {
    if (root != nullptr) {
        root->release();
        root = nullptr;
    }
}

bool Host::onWindowActivated() {
    OpenGL::onWindowActivated();
    if (getHwnd() != nullptr) {
        SetFocus(getHwnd());
    }
    if (root != nullptr) {
        root->invalidate();
    }
    return true;
}

bool Host::onWindowDeactivated() {
    OpenGL::onWindowDeactivated();
    if (root != nullptr) {
        root->invalidate();
    }
    return true;
}

void Host::render() {
    glClearColor(background.red, background.green, background.blue, background.alpha);
    glClear(GL_COLOR_BUFFER_BIT);
    if (root != nullptr) {
        root->draw();
    }
}

void Host::setBackground(const Color& colour) {
    background = colour;
    if (root != nullptr) {
        root->invalidate();
    }
}

} // namespace korvel::gui3d
