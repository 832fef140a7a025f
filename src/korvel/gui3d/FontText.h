#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/object/Ref.h"
#include "korvel/text/GlyphImage.h"
#include "korvel/text/ShapedLine.h"
#include "korvel/types/Utf8Reader.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace korvel::gui3d {

/// How the lines of a font are laid out. UTF-8 is shaped over the font's own face and the
/// fallback faces found through fontconfig for characters it lacks, and the shaped lines are
/// cached, so text drawn again unchanged is not shaped again. Latin1 lays out each byte with
/// the font's own glyph record of that code, unshaped, as the font's 256 codes were always
/// drawn. A build without korvel_text lays UTF-8 out from the font's own records too,
/// characters beyond them as '?'. Kept with its font (Font::getAttachment), so every view and font
/// map of the font shares one cache; the font's faces are used through a Session, which holds its
/// lock.
class FontText : public freetype::Font::Attachment {
public:
    /// The face of glyphs that are the font's own records, the glyph being the code.
    static constexpr std::uint32_t codeFace = 0xFFFFFFFF;

    /// Where a glyph's ink lies, from its origin on the baseline.
    struct Ink {
        /// From the origin to the left edge.
        float bearingX = 0.0f;
        /// The width.
        float width = 0.0f;
        /// From the baseline up to the top edge.
        float bearingY = 0.0f;
        /// From the baseline down to the bottom edge.
        float descent = 0.0f;
    };

    /// The use of a font's text by one thread at a time.
    class Session {
    public:
        /// The line of `text`; good until the next call of the session.
        const text::ShapedLine& line(std::string_view text, types::TextEncoding encoding);
        /// The ink of a glyph of a line.
        Ink ink(const text::ShapedGlyph& glyph);
        /// The code whose glyph record of the font shows the glyph of `face`, or -1.
        int codeOf(std::uint32_t face, std::uint32_t glyph) const;
        /// Renders a glyph of one of the faces; false, with an empty image, when it fails.
        bool render(std::uint32_t face, std::uint32_t glyph, text::GlyphImage& image);
        /// The font.
        const freetype::Font& getFont() const { return owner.font; }

    private:
        friend class FontText;
        explicit Session(FontText& owner) : hold(owner.lock), owner(owner) {}

        std::unique_lock<std::mutex> hold;
        FontText& owner;
    };

    /// The text of `font`, made on the first request.
    static FontText& of(const freetype::Font& font);

    /// Opens the font's file for shaping; a font without a file it can open lays UTF-8 out
    /// with its own records, characters beyond them as '?'.
    explicit FontText(const freetype::Font& font);
    FontText(const FontText&) = delete;
    FontText& operator=(const FontText&) = delete;
    ~FontText() override = default;

    /// Takes the lock, waiting for another thread's session to end.
    Session open() { return Session(*this); }

    /// How many lines have been shaped.
    std::uint64_t getShapedCount();

private:
    // The faces and shaped lines of a font whose file could be opened for shaping.
    struct Shaping;
    struct ShapingDeleter {
        void operator()(Shaping* shaping) const;
    };
    using ShapingPointer = std::unique_ptr<Shaping, ShapingDeleter>;
    static ShapingPointer openShaping(const freetype::Font& font);
    // The shaped line of `text`, or null without shaping.
    const text::ShapedLine* shape(std::string_view text);
    bool renderGlyph(std::uint32_t face, std::uint32_t glyph, text::GlyphImage& image);
    std::uint64_t shapedCount() const;
    void layOutCodes(std::string_view text, types::TextEncoding encoding);

    const freetype::Font& font;
    std::mutex lock;
    ShapingPointer shaping;
    // Lines of the font's own records, laid out again on each request, which costs no more
    // than finding them would.
    text::ShapedLine codeLine;
    // The first code of the font that shows each of its glyphs.
    std::unordered_map<std::uint32_t, std::uint8_t> codes;
    std::unordered_map<std::uint64_t, Ink> inks;
    text::GlyphImage rendered;
};

} // namespace korvel::gui3d
