/*
 * Draws one string through the context with a font map that is fetched from the context's cache at
 * the first draw and kept for later ones. The view holds a reference to that map, given back in
 * setFont() and in the destructor. The setters only store and invalidate, so their effect shows at
 * the next draw.
 */
#include "korvel/gui3d/StringView.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"

#include <GL/gl.h>

namespace korvel::gui3d {

StringView::StringView(const graphics::Rect& frame, const char* text) : View(frame), text(text) {
    setDrawsThroughContextOnly(true);
}

StringView::~StringView() {
    if (fontMap != nullptr) {
        fontMap->release();
    }
}

types::String StringView::getClassName() const {
    return View::getClassName() + ":StringView";
}

bool StringView::draw() {
    if (font == nullptr || context == nullptr) {
        return true;
    }
    if (fontMap == nullptr) {
        fontMap = context->fontCache.get(font);
        fontMap->acquire();
    }
    context->setColor(color);
    glColor3f(color.red, color.green, color.blue);
    context->setFontMap(fontMap);
    context->drawText({0.0f, 0.0f}, text.c_str(), encoding);
    return true;
}

void StringView::setFont(freetype::Font* newFont) {
    font = newFont;
    // The map belongs to the old font, so it is dropped here; draw() has the context needed to
    // fetch the next one.
    if (fontMap != nullptr) {
        fontMap->release();
        fontMap = nullptr;
    }
    invalidate();
}

void StringView::setColor(const Color& newColor) {
    if (newColor != color) {
        color = newColor;
        invalidate();
    }
}

void StringView::setText(const char* newText) {
    text = newText;
    invalidate();
}

void StringView::setEncoding(types::TextEncoding newEncoding) {
    if (newEncoding != encoding) {
        encoding = newEncoding;
        invalidate();
    }
}

} // namespace korvel::gui3d
