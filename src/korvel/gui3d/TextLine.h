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

/// A line of text in a font, fitted to a width: what a label or a control shows. The text is
/// UTF-8, shaped, unless the line is set to Latin1 (each byte its own glyph record). The font
/// map is fetched from the context's cache on the first draw and kept until the font changes.
class TextLine {
public:
    /// A line of `text`, not yet fitted to a width.
    explicit TextLine(const char* text);
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;
    ~TextLine();

    /// Takes another text.
    void setText(const char* newText);
    /// The font must outlive the line.
    void setFont(freetype::Font* newFont);
    /// Reads the text as UTF-8 (the default) or as bytes.
    void setEncoding(types::TextEncoding newEncoding);
    /// Takes as much of the text as `width` holds, whole, or ending in "..." when `ellipsis`.
    void fit(float width, bool ellipsis);
    /// The fitted text on `baseline` in `color`; nothing without a font or text.
    void draw(Context& context, const graphics::Point& baseline, const Color& color);

    /// The whole text.
    const types::String& getText() const { return text; }
    /// The text as shown: cut, or ending in dots, to fit.
    const char* getShown() const { return shown.c_str(); }
    /// The width of the text as shown.
    float getShownWidth() const { return shownWidth; }
    /// The line's font, or null for the theme's.
    freetype::Font* getFont() const { return font; }
    /// The font map the line is drawn with.
    FontMap* getFontMap() const { return fontMap; }
    /// The font's heights.
    const FontMetrics& getMetrics() const { return metrics; }
    /// How the text's bytes are read.
    types::TextEncoding getEncoding() const { return encoding; }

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
    types::TextEncoding encoding = types::TextEncoding::Utf8;
};

} // namespace korvel::gui3d
