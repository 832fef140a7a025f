/*
 * Draws a turning cube with direct GL calls over the panel's own drawing. Each draw advances the
 * angle by the time since the last one, lets the panel draw, flushes the GUI's context and then
 * draws the cube between a save and a restore of GL state. A ticker that lives from attaching to
 * detaching only asks for repaints, so the speed of the turn does not depend on how many frames
 * are drawn.
 */
#include "CubePanel.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Context.h"

#include <GL/gl.h>

namespace korvel::gallery {

namespace {

// Each face: its four corners counter-clockwise seen from outside, and a shade that tells
// the faces apart without lighting.
struct Face {
    float corners[4][3];
    float shade;
};

// The cube reaches from -1 to 1 on each axis; drawCube() scales it by 8.
constexpr Face Faces[] = {
    {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 1.0f},
    {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, 0.8f},
    {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, 0.9f},
    {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, 0.7f},
    {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}, 0.95f},
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, 0.6f},
};

// The picture's corners on each face: its top at the face's top.
constexpr float TextureCorners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

} // namespace

// The texture is shared by count, but `repainted` is a plain pointer that must outlive the ticker;
// null means that no ticker is made.
CubePanel::CubePanel(graphics3d::Texture2D* texture, gui::View* repainted)
    : Panel({0, 0, 200, 200}), texture(object::Ref<graphics3d::Texture2D>::share(texture)),
      camera(object::Ref<demo::Camera>::adopt(new demo::Camera())),
      mode(object::Ref<graphics3d::Mode>::adopt(new graphics3d::Mode())), repainted(repainted) {
    camera->near = 10.0f;
    camera->far = 100.0f;
    mode->depthFunc = GL_LESS;
    mode->depthMask = true;
    setDrawsThroughContextOnly(false);
}

CubePanel::~CubePanel() {
    // Covers a panel that is destroyed without having been detached.
    stopTicker();
}

types::String CubePanel::getClassName() const {
    return Panel::getClassName() + ":CubePanel";
}

// The ticker starts and stops on the loop thread while the view's window exists.
bool CubePanel::onAttached() {
    Panel::onAttached();
    // The test of `ticker` keeps a repeated attach from starting a second one and losing the
    // first.
    if (repainted != nullptr && ticker == nullptr) {
        ticker = new demo::OpenGLTicker(repainted);
        ticker->setPeriod(50);
        ticker->start();
    }
    return true;
}

bool CubePanel::onDetached() {
    stopTicker();
    return Panel::onDetached();
}

void CubePanel::stopTicker() {
    if (ticker != nullptr) {
        ticker->stop();
        ticker->release();
        ticker = nullptr;
    }
}

graphics::Size CubePanel::getPreferredSize() const {
    return {120.0f, 120.0f};
}

bool CubePanel::draw() {
    const auto now = std::chrono::steady_clock::now();
    // The first draw has no earlier frame to measure from, so it keeps the starting angle.
    if (drawnBefore) {
        // At 60 degrees a second, a gap of 0.05 seconds adds 3 degrees; 358 then becomes 361 and
        // wraps to 1.
        angle += speed * std::chrono::duration<float>(now - lastFrame).count();
        if (angle >= 360.0f) {
            angle -= 360.0f;
        }
    }
    lastFrame = now;
    drawnBefore = true;
    Panel::draw();
    // What the panel has queued must reach GL before the cube, or it would be drawn over it.
    context->flush();
    // drawCube() takes 1 unit off each side. From 3 units up at least 1 is left, so the division
    // by the height there never meets zero.
    if (frame.width < 3.0f || frame.height < 3.0f) {
        return true;
    }
    // Matrices are not part of the saved attributes; drawCube() pushes and pops those itself.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    drawCube();
    glPopAttrib();
    return true;
}

void CubePanel::drawCube() {
    graphics3d::Context* rendering = graphics3d::Context::current();
    // Inside the border.
    graphics::Rect area = getRootFrame();
    area = {area.x + 1.0f, area.y + 1.0f, area.width - 2.0f, area.height - 2.0f};
    const auto x = static_cast<GLint>(area.x);
    // Turned over for GL's bottom origin: in a buffer 400 high, an area at y 101 with height 98
    // gets 201.
    const auto y = static_cast<GLint>(rendering->frameBuffer.getHeight() - area.y - area.height);
    const auto width = static_cast<GLsizei>(area.width);
    const auto height = static_cast<GLsizei>(area.height);
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
    rendering->modeStack.setMode(mode.get());
    glClear(GL_DEPTH_BUFFER_BIT);

    // A window at the near plane of the panel's proportions, 5 units high either side.
    camera->height = 10.0f;
    // Keeps the cube from being stretched: an area of 200 by 100 gives a width of 20, a left of
    // -10 and a bottom of -5.
    camera->width = 10.0f * area.width / area.height;
    camera->left = -camera->width / 2.0f;
    camera->bottom = -camera->height / 2.0f;
    rendering->matrixStack.setMode(GL_PROJECTION);
    glPushMatrix();
    camera->apply();
    rendering->matrixStack.setMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The scaled cube's corners lie about 13.9 from its centre, so its depth stays between roughly
    // 26 and 54, inside the near and far planes.
    glTranslatef(0.0f, 0.0f, -40.0f);
    // GL applies these to the vertices in reverse: scale, turn about the upright axis, tilt by 25
    // degrees, then move away.
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(angle, 0.0f, 1.0f, 0.0f);
    glScalef(8.0f, 8.0f, 8.0f);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    texture->bind(0);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (const Face& face : Faces) {
        glColor3f(face.shade, face.shade, face.shade);
        for (int corner = 0; corner < 4; ++corner) {
            glTexCoord2fv(TextureCorners[corner]);
            glVertex3fv(face.corners[corner]);
        }
    }
    glEnd();

    // The modelview matrix is still selected here, so it is popped before the switch to the
    // projection.
    glPopMatrix();
    rendering->matrixStack.setMode(GL_PROJECTION);
    glPopMatrix();
    rendering->matrixStack.setMode(GL_MODELVIEW);
    rendering->modeStack.clear();
}

} // namespace korvel::gallery
