#pragma once

// Immediate-mode GL written out by hand, the counterpart the 3D GUI's drawing is measured
// against: the same state, quads and textures without the toolkit in between.

#include "korvel/graphics/Geometry.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/FontMap.h"

#include <GL/gl.h>

namespace korvel::bench::handWritten {

// A pixel-exact 2D pass from the top left, as a 2D overlay sets it up.
inline void begin(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glScissor(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

inline void end() {
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

inline void color(const gui3d::Color& c) {
    glColor3f(c.red, c.green, c.blue);
}

inline void fill(const graphics::Rect& r, const gui3d::Color& c) {
    color(c);
    glBegin(GL_QUADS);
    glVertex2f(r.x, r.y);
    glVertex2f(r.x, r.y + r.height);
    glVertex2f(r.x + r.width, r.y + r.height);
    glVertex2f(r.x + r.width, r.y);
    glEnd();
}

inline void outline(const graphics::Rect& r, const gui3d::Color& c) {
    color(c);
    glBegin(GL_LINE_STRIP);
    glVertex2f(r.x, r.y);
    glVertex2f(r.x, r.y + r.height);
    glVertex2f(r.x + r.width, r.y + r.height);
    glVertex2f(r.x + r.width, r.y);
    glVertex2f(r.x, r.y);
    glEnd();
}

// A filled rectangle at the origin and its outline, each in its own colour and batch.
inline void box(float width, float height, const gui3d::Color& inside, const gui3d::Color& edge) {
    fill({0.0f, 0.0f, width, height}, inside);
    outline({0.0f, 0.0f, width, height}, edge);
}

// The top-left width x height texels of `texture`, one texel per unit.
inline void picture(const graphics3d::Texture2D& texture, float width, float height) {
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    const float s = width / float(texture.width());
    const float t = height / float(texture.height());
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(width, 0.0f);
    glTexCoord2f(s, t);
    glVertex2f(width, height);
    glTexCoord2f(0.0f, t);
    glVertex2f(0.0f, height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// One line of blended text on a baseline, one quad per byte.
inline void text(const gui3d::FontMap& map, const gui3d::Color& c, float x, float y,
                 const char* line) {
    glBindTexture(GL_TEXTURE_2D, map.getTexture()->getTextureId());
    glEnable(GL_TEXTURE_2D);
    color(c);
    glEnable(GL_BLEND);
    glBegin(GL_QUADS);
    float pen = x;
    for (const char* at = line; *at != '\0'; ++at) {
        const gui3d::FontMap::Glyph& g = map.getGlyph(static_cast<unsigned char>(*at));
        const float left = pen + g.bearingX;
        glTexCoord2f(g.texLeft, g.texTop);
        glVertex2f(left, y - g.bearingY);
        glTexCoord2f(g.texRight, g.texTop);
        glVertex2f(left + g.width, y - g.bearingY);
        glTexCoord2f(g.texRight, g.texBottom);
        glVertex2f(left + g.width, y + g.descent);
        glTexCoord2f(g.texLeft, g.texBottom);
        glVertex2f(left, y + g.descent);
        pen += g.advance;
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

} // namespace korvel::bench::handWritten
