/*
 * Draws a line of text cut to a width, keeping the cut string so that it is measured again only
 * when the text, font, encoding, width or ellipsis changes. The setters refit with the last width
 * and ellipsis, and draw() uses the stored result.
 */
#include "korvel/gui3d/TextLine.h"

#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/Paint.h"

namespace korvel::gui3d {

TextLine::TextLine(const char* text) : text(text) {}

TextLine::~TextLine() {
    if (fontMap != nullptr) {
        fontMap->release();
    }
}

void TextLine::setText(const char* newText) {
    text = newText;
    // Without this, fit() would see the same width and ellipsis and keep the old string.
    fitted = false;
    fit(fittedWidth, ellipsis);
}

void TextLine::setFont(freetype::Font* newFont) {
    if (newFont == font) {
        return;
    }
    font = newFont;
    metrics = FontMetrics(newFont);
    if (fontMap != nullptr) {
        fontMap->release();
        // The map belongs to the old font; null makes the next draw() fetch one for the new font.
        fontMap = nullptr;
    }
    fitted = false;
    fit(fittedWidth, ellipsis);
}

void TextLine::setEncoding(types::TextEncoding newEncoding) {
    if (newEncoding == encoding) {
        return;
    }
    encoding = newEncoding;
    fitted = false;
    fit(fittedWidth, ellipsis);
}

void TextLine::fit(float width, bool withEllipsis) {
    if (fitted && width == fittedWidth && withEllipsis == ellipsis) {
        return;
    }
    fitted = true;
    fittedWidth = width;
    ellipsis = withEllipsis;
    shownWidth = metrics.fit(text.c_str(), width, withEllipsis, shown, encoding);
}

void TextLine::draw(Context& context, const graphics::Point& baseline, const Color& color) {
    if (font == nullptr || shown.empty()) {
        return;
    }
    if (fontMap == nullptr) {
        // A new map makes a texture, which GL refuses inside an open batch.
        context.flush();
        fontMap = context.fontCache.get(font);
        // Held until the font changes or the line is destroyed, each of which releases it.
        fontMap->acquire();
    }
    useColor(context, color);
    context.setFontMap(fontMap);
    context.drawText(baseline, shown.c_str(), encoding);
}

} // namespace korvel::gui3d
