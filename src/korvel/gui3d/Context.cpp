#include "korvel/gui3d/Context.h"

#include "korvel/graphics3d/Context.h"

#include <GL/gl.h>

namespace korvel::gui3d {

namespace {

// The four corners of a rectangle, down the left edge first.
void corners(const graphics::Rect& r) {
    glVertex2f(r.x, r.y);
    glVertex2f(r.x, r.y + r.height);
    glVertex2f(r.x + r.width, r.y + r.height);
    glVertex2f(r.x + r.width, r.y);
}

} // namespace

Context::Context(graphics3d::Context* renderingContext)
    : renderingContext(renderingContext), matrixStack(&renderingContext->matrixStack),
      frameBuffer(&renderingContext->frameBuffer), width(frameBuffer->width),
      height(frameBuffer->height) {
    renderingContext->acquire();
}

Context::~Context() {
    renderingContext->release();
}

types::String Context::getClassName() const {
    return Object::getClassName() + ":Context";
}

void Context::begin() {
    batch = BatchNone;
    width = frameBuffer->width;
    height = frameBuffer->height;

    matrixStack->setMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    matrixStack->setMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glScissor(0, frameBuffer->height - height, width, height);
    glEnable(GL_SCISSOR_TEST);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The 3D state of the frame is restored and forgotten, so the next frame applies its
    // mode again.
    graphics3d::Context* current = graphics3d::Context::current();
    current->materialStack.material = nullptr;
    current->shaderStack.clear();
}

void Context::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    matrixStack->setMode(GL_MODELVIEW);
    glPopMatrix();
    matrixStack->setMode(GL_PROJECTION);
    glPopMatrix();
}

void Context::flush() {
    if (batch == BatchNone) {
        return;
    }
    glEnd();
    if (batch == BatchImage || batch == BatchText) {
        glDisable(GL_TEXTURE_2D);
    }
    if (batch == BatchText) {
        glDisable(GL_BLEND);
    }
    batch = BatchNone;
}

void Context::open(Batch kind, unsigned primitive) {
    batch = kind;
    glBegin(primitive);
}

void Context::fillRect(const graphics::Rect& r) {
    if (batch != BatchQuads) {
        flush();
        open(BatchQuads, GL_QUADS);
    }
    corners(r);
}

void Context::strokeRect(const graphics::Rect& r) {
    if (batch != BatchLines) {
        flush();
        open(BatchLines, GL_LINE_STRIP);
    }
    corners(r);
    glVertex2f(r.x, r.y);
}

} // namespace korvel::gui3d
