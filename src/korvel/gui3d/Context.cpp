/*
 * Draws a flat 2D pass in immediate-mode OpenGL, either at once or by way of a recorder. When
 * drawing at once, a primitive joins the open batch if the kind matches, and otherwise that batch
 * is flushed and another opened. While recording, the same calls leave GL alone and pass their
 * geometry to the recorder, which submit() plays back. GL allows no texture bind or scissor change
 * inside a batch, so the drawing and clipping methods flush first. Drawing belongs between
 * begin(), which sets the size, base clip and matrices, and end(), which submits the rest and pops
 * the matrices.
 */
#include "korvel/gui3d/Context.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/FontText.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

namespace {

// The four corners of a rectangle, down the left edge first.
void corners(const graphics::Rect& r) {
    // The corners run around the edge, as GL_QUADS needs; a crosswise order would fold the quad
    // over itself.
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

// Members are initialised in declaration order, so `frameBuffer` must stay declared before `width`
// and `height`, which read it. The acquire() here is paired with the release() in the destructor.
Context::Context(graphics3d::Context* renderingContext)
    : renderingContext(renderingContext), matrixStack(&renderingContext->matrixStack),
      frameBuffer(&renderingContext->frameBuffer), width(frameBuffer->getWidth()),
      height(frameBuffer->getHeight()) {
    renderingContext->acquire();
}

Context::~Context() {
    // Cleared by hand because members are destroyed only after this body, when the rendering
    // context has already been released.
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
    // This base entry covers the whole frame buffer and is kept by popClip(), so clips.back() is
    // valid throughout the pass.
    clips.assign(1, Recorder::Clip{0, 0, width, height});
    scissor = clips[0];

    matrixStack->setMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Giving the height as the bottom and 0 as the top turns y downwards: in an 800 by 600 buffer,
    // (800, 600) is the bottom right corner.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    matrixStack->setMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_CULL_FACE);
    // With no depth test or depth writes, whatever is drawn later covers what was drawn earlier.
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
    // Comes first, as recorded primitives still need the projection and the scissor test of this
    // pass.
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
    // Undoes what opening the batch enabled, so that a following fill is neither textured nor
    // blended.
    if (batch == BatchImage || batch == BatchText) {
        glDisable(GL_TEXTURE_2D);
    }
    if (batch == BatchText) {
        glDisable(GL_BLEND);
    }
    batch = BatchNone;
}

void Context::beginRecordedView(const graphics::Transform<float>& transform) {
    // Recorded primitives never close a live batch, so it has to end here.
    flush();
    recording = true;
    recorder.beginView(transform, clips.back());
}

void Context::endRecordedView() {
    recorder.endView();
    recording = false;
}

void Context::submit() {
    flush();
    recorder.submit(*matrixStack, scissor);
    // Recorded views carry clips of their own, so the scissor is set back to the clip now in
    // force.
    recorder.scissor(clips.back(), scissor);
}

void Context::pushClip(const graphics::Rect& area) {
    flush();
    // Intersecting means a nested clip can only shrink: pushing 50 to 150 inside 0 to 100 leaves
    // 50 to 100.
    clips.push_back(Recorder::Clip::around(area, width, height).intersected(clips.back()));
    recorder.scissor(clips.back(), scissor);
}

void Context::popClip() {
    flush();
    if (clips.size() > 1) {
        clips.pop_back();
    }
    recorder.scissor(clips.back(), scissor);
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
        // Only an image batch depends on the image; a batch of another kind may stay open.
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
        // A text batch takes its colour once, when opened. Live fills and outlines use GL's
        // current colour instead, so their batches need not end.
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
    // GL_LINES reads vertices in pairs, so each corner is sent twice, as the end of one side and
    // the start of the next. This keeps rectangles in a shared batch unconnected.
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
    // A rectangle 32 wide on an image 64 wide gives 0.5, so texels are cropped, not stretched.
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
        // Under GL's default texture modulation, white leaves the image's colours unchanged.
        glColor3f(1.0f, 1.0f, 1.0f);
        open(BatchImage, GL_QUADS);
    }
    corner(0.0f, 0.0f, r.x, r.y);
    corner(s, 0.0f, r.x + r.width, r.y);
    corner(s, t, r.x + r.width, r.y + r.height);
    corner(0.0f, t, r.x, r.y + r.height);
}

void Context::openText(graphics3d::Texture2D* texture) {
    flush();
    texture->bind(0);
    // Remembered so that drawText() can tell when a glyph lies in another texture and needs a new
    // batch.
    textTexture = texture;
    glEnable(GL_TEXTURE_2D);
    glColor3f(color.red, color.green, color.blue);
    glEnable(GL_BLEND);
    open(BatchText, GL_QUADS);
}

// Shaped glyphs go on whole pixels from the start, as their hinted bitmaps were made for;
// the font's own records are laid out as they always were, advance after advance.
void Context::drawText(const graphics::Point& baseline, const char* text,
                       types::TextEncoding encoding) {
    if (fontMap == nullptr) {
        return;
    }
    FontMap& map = *fontMap;
    FontText::Session session = FontText::of(*map.getFont()).open();
    const text::ShapedLine& line = session.line(text, encoding);
    // While recording no batch is open, so the place() call in the main loop needs no preparation.
    if (!recording) {
        // GL takes no texture upload inside a batch, so new glyphs are placed before it.
        const auto& glyphs = line.glyphs;
        if (std::any_of(glyphs.begin(), glyphs.end(), [&](const text::ShapedGlyph& glyph) {
                return !map.isPlaced(session, glyph.face, glyph.glyph);
            })) {
            flush();
            for (const text::ShapedGlyph& glyph : glyphs) {
                map.place(session, glyph.face, glyph.glyph);
            }
        }
    }
    float pen = baseline.x;
    for (const text::ShapedGlyph& glyph : line.glyphs) {
        const FontMap::Placed placed = map.place(session, glyph.face, glyph.glyph);
        const FontMap::Glyph& r = placed.glyph;
        const bool own = glyph.face == FontText::codeFace;
        // Glyphs of the font's own records follow the running pen. Shaped ones are placed from the
        // line's start: with the baseline at 10 and a glyph at 7.6, the origin is 18, before the
        // bearing is added.
        const float left = (own ? pen : baseline.x + std::round(glyph.x)) + r.bearingX;
        const float y = own ? baseline.y : baseline.y + std::round(glyph.y);
        pen += glyph.advance;
        const float right = left + r.width;
        const float top = y - r.bearingY;
        const float bottom = y + r.descent;
        if (recording) {
            // Glyphs without pixels cover nothing and are left out.
            if (r.width > 0.0f && r.texBottom > r.texTop) {
                recorder.glyph(placed.texture, {left, top, right, bottom},
                               {r.texLeft, r.texTop, r.texRight, r.texBottom}, color);
            }
            continue;
        }
        if (batch != BatchText || placed.texture != textTexture) {
            openText(placed.texture);
        }
        corner(r.texLeft, r.texTop, left, top);
        corner(r.texRight, r.texTop, right, top);
        corner(r.texRight, r.texBottom, right, bottom);
        corner(r.texLeft, r.texBottom, left, bottom);
    }
    // A line without glyphs opens nothing in the loop; opening here makes a live call with a font
    // map end in a text batch whatever the text.
    if (!recording && batch != BatchText) {
        openText(map.getTexture());
    }
}

graphics::Rect Context::measureText(const char* text, types::TextEncoding encoding) const {
    if (fontMap == nullptr) {
        return {};
    }
    FontText::Session session = FontText::of(*fontMap->getFont()).open();
    const text::ShapedLine& line = session.line(text, encoding);
    float top = 0.0f;
    float descent = 0.0f;
    for (const text::ShapedGlyph& glyph : line.glyphs) {
        const FontText::Ink ink = session.ink(glyph);
        const float drop = glyph.face == FontText::codeFace ? 0.0f : std::round(glyph.y);
        // A glyph shifted down by 2 with bearing 9 and descent 3 reaches 7 above the baseline and
        // 5 below it. Starting from 0 keeps the baseline inside the box.
        top = std::max(top, ink.bearingY - drop);
        descent = std::max(descent, ink.descent + drop);
    }
    return {0.0f, -top, line.width, top + descent};
}

} // namespace korvel::gui3d
