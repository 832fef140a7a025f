#include "korvel/gui3d/Context.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/FontMap.h"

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

// A corner of a textured quad: its texture coordinate, then its position.
void corner(float s, float t, float x, float y) {
    glTexCoord2f(s, t);
    glVertex2f(x, y);
}

} // namespace

Context::Context(graphics3d::Context* renderingContext)
    : renderingContext(renderingContext), matrixStack(&renderingContext->matrixStack),
      frameBuffer(&renderingContext->frameBuffer), width(frameBuffer->getWidth()),
      height(frameBuffer->getHeight()) {
    renderingContext->acquire();
}

Context::~Context() {
    fontCache.clear();
    renderingContext->release();
}

types::String Context::getClassName() const {
    return Object::getClassName() + ":Context";
}

void Context::begin() {
    batch = BatchNone;
    width = frameBuffer->getWidth();
    height = frameBuffer->getHeight();
    recording = false;
    recorder.discard();
    recorder.setArea(width, height);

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
    glScissor(0, frameBuffer->getHeight() - height, width, height);
    glEnable(GL_SCISSOR_TEST);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The 3D state of the frame is restored and forgotten, so the next frame applies its
    // mode again.
    graphics3d::Context* current = graphics3d::Context::current();
    current->materialStack.material = nullptr;
    current->shaderStack.clear();
    current->modeStack.clear();
}

void Context::end() {
    submit();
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

void Context::beginRecordedView(const graphics::Transform<float>& transform) {
    flush();
    recording = true;
    recorder.beginView(transform);
}

void Context::endRecordedView() {
    recorder.endView();
    recording = false;
}

void Context::submit() {
    flush();
    recorder.submit(*matrixStack);
}

void Context::open(Batch kind, unsigned primitive) {
    batch = kind;
    glBegin(primitive);
}

void Context::flushIf(Batch kind) {
    if (batch == kind) {
        flush();
    }
}

void Context::setImage(graphics3d::Texture2D* newImage) {
    if (newImage != image) {
        flushIf(BatchImage);
        image = newImage;
    }
}

void Context::setFontMap(FontMap* newFontMap) {
    if (newFontMap != fontMap) {
        flushIf(BatchText);
        fontMap = newFontMap;
    }
}

void Context::setColor(const Color& newColor) {
    if (newColor != color) {
        flushIf(BatchText);
        color = newColor;
    }
}

void Context::fillRect(const graphics::Rect& r) {
    if (recording) {
        recorder.fill(r, color);
        return;
    }
    if (batch != BatchQuads) {
        flush();
        open(BatchQuads, GL_QUADS);
    }
    corners(r);
}

void Context::strokeRect(const graphics::Rect& r) {
    if (recording) {
        recorder.outline(r, color);
        return;
    }
    if (batch != BatchLines) {
        flush();
        open(BatchLines, GL_LINES);
    }
    const float right = r.x + r.width;
    const float bottom = r.y + r.height;
    glVertex2f(r.x, r.y);
    glVertex2f(r.x, bottom);
    glVertex2f(r.x, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, r.y);
    glVertex2f(right, r.y);
    glVertex2f(r.x, r.y);
}

void Context::drawImage(const graphics::Rect& r) {
    if (image == nullptr) {
        return;
    }
    float s = r.width / static_cast<float>(image->width());
    float t = r.height / static_cast<float>(image->height());
    if (recording) {
        recorder.image(image, r, s, t);
        return;
    }
    if (batch != BatchImage) {
        flush();
        image->bind(0);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        open(BatchImage, GL_QUADS);
    }
    corner(0.0f, 0.0f, r.x, r.y);
    corner(s, 0.0f, r.x + r.width, r.y);
    corner(s, t, r.x + r.width, r.y + r.height);
    corner(0.0f, t, r.x, r.y + r.height);
}

void Context::drawText(const graphics::Point& baseline, const char* text) {
    if (fontMap == nullptr) {
        return;
    }
    if (recording) {
        recordText(baseline, text);
        return;
    }
    if (batch != BatchText) {
        flush();
        fontMap->getTexture()->bind(0);
        glEnable(GL_TEXTURE_2D);
        glColor3f(color.red, color.green, color.blue);
        glEnable(GL_BLEND);
        open(BatchText, GL_QUADS);
    }
    // Locals, so that the GL calls between the corners do not make them be read again.
    const FontMap& map = *fontMap;
    float pen = baseline.x;
    const float y = baseline.y;
    for (const char* at = text; *at != '\0'; ++at) {
        const FontMap::Glyph r = map.getGlyph(static_cast<unsigned char>(*at));
        float left = pen + r.bearingX;
        float right = left + r.width;
        float top = y - r.bearingY;
        float bottom = y + r.descent;
        corner(r.texLeft, r.texTop, left, top);
        corner(r.texRight, r.texTop, right, top);
        corner(r.texRight, r.texBottom, right, bottom);
        corner(r.texLeft, r.texBottom, left, bottom);
        pen += r.advance;
    }
}

// Glyphs without pixels cover nothing and are left out.
void Context::recordText(const graphics::Point& baseline, const char* text) {
    graphics3d::Texture2D* texture = fontMap->getTexture();
    float pen = baseline.x;
    for (const char* at = text; *at != '\0'; ++at) {
        const FontMap::Glyph& r = fontMap->getGlyph(static_cast<unsigned char>(*at));
        if (r.width > 0.0f && r.texBottom > r.texTop) {
            const float left = pen + r.bearingX;
            recorder.glyph(texture,
                           {left, baseline.y - r.bearingY, left + r.width, baseline.y + r.descent},
                           {r.texLeft, r.texTop, r.texRight, r.texBottom}, color);
        }
        pen += r.advance;
    }
}

graphics::Rect Context::measureText(const char* text) const {
    if (fontMap == nullptr) {
        return {};
    }
    float advance = 0.0f;
    float top = 0.0f;
    float descent = 0.0f;
    for (const char* at = text; *at != '\0'; ++at) {
        const FontMap::Glyph& r = fontMap->getGlyph(static_cast<unsigned char>(*at));
        advance += r.advance;
        top = r.bearingY > top ? r.bearingY : top;
        descent = r.descent > descent ? r.descent : descent;
    }
    return {0.0f, -top, advance, top + descent};
}

} // namespace korvel::gui3d
