#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/FontMetrics.h"
#include "korvel/types/String.h"

#include <string>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class Context;
class FontMap;

// A line of text in a font, fitted to a width: what a label or a control shows. The font
// map is fetched from the context's cache on the first draw and kept until the font changes.
class TextLine {
public:
    explicit TextLine(const char* text);
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;
    ~TextLine();

    void setText(const char* newText);
    // The font must outlive the line.
    void setFont(freetype::Font* newFont);
    // Takes as much of the text as `width` holds, whole, or ending in "..." when `ellipsis`.
    void fit(float width, bool ellipsis);
    // The fitted text on `baseline` in `color`; nothing without a font or text.
    void draw(Context& context, const graphics::Point& baseline, const Color& color);

    const types::String& getText() const { return text; }
    const char* getShown() const { return shown.c_str(); }
    float getShownWidth() const { return shownWidth; }
    freetype::Font* getFont() const { return font; }
    FontMap* getFontMap() const { return fontMap; }
    const FontMetrics& getMetrics() const { return metrics; }

private:
    types::String text;
    std::string shown;
    float shownWidth = 0.0f;
    float fittedWidth = 0.0f;
    bool ellipsis = false;
    // Whether `shown` holds the text as it is for the width fitted to.
    bool fitted = false;
    freetype::Font* font = nullptr;
    FontMap* fontMap = nullptr;
    FontMetrics metrics;
};

} // namespace korvel::gui3d
