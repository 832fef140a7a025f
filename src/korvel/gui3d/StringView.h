#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/View.h"
#include "korvel/types/String.h"
#include "korvel/types/Utf8Reader.h"

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class FontMap;

/// One line of text in one colour, its baseline on the top edge of the view's frame, so the
/// glyphs rise above the frame. The text is UTF-8, shaped; a view set to Latin1 draws each
/// byte with its own glyph record of the font instead. Without a font it draws nothing. It
/// draws only through the context.
class StringView : public View {
public:
    /// A view that draws `text` in the given frame.
    StringView(const graphics::Rect& frame, const char* text);
    StringView(const StringView&) = delete;
    StringView& operator=(const StringView&) = delete;
    ~StringView() override;

    types::String getClassName() const override;
    bool draw() override;

    /// The font must outlive the view; its map is fetched again on the next draw.
    void setFont(freetype::Font* newFont);
    /// Sets the text's colour.
    void setColor(const Color& newColor);
    /// Draws another text.
    void setText(const char* newText);
    /// Takes the text as UTF-8 (the default) or as bytes, each its own glyph record.
    void setEncoding(types::TextEncoding newEncoding);

    /// The text.
    const types::String& getText() const { return text; }
    /// The font, or null.
    freetype::Font* getFont() const { return font; }
    /// The font map the text is drawn with.
    FontMap* getFontMap() const { return fontMap; }
    /// The text's colour.
    const Color& getColor() const { return color; }
    /// How the text's bytes are read.
    types::TextEncoding getEncoding() const { return encoding; }

private:
    types::String text;
    freetype::Font* font = nullptr;
    FontMap* fontMap = nullptr;
    Color color{1.0f, 1.0f, 1.0f, 0.0f};
    types::TextEncoding encoding = types::TextEncoding::Utf8;
};

} // namespace korvel::gui3d
