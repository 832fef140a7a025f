#pragma once

#include "korvel/object/Object.h"
#include "korvel/object/Ref.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapedLine.h"
#include "korvel/types/Utf8Reader.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace korvel::text {

/// Shapes lines of text with HarfBuzz over the faces of a font set. A line is split into
/// runs of one bidirectional level, one script and one face (a character the primary face
/// lacks going to a fallback face, a mark staying with its base's face where that face has
/// it); each run is shaped with its direction and script, which gives kerning, ligatures,
/// marks placed on their bases and the joined forms of Arabic; the runs are then put in
/// visual order by the Unicode bidirectional algorithm (FriBidi). A shaper reuses its
/// working storage from line to line and is used by one thread at a time.
class Shaper : public object::Object {
public:
    /// The longest line shaped in one go, in bytes.
    static constexpr std::size_t maximumLength = std::size_t{1} << 24;

    /// Holds a counted reference to the font set.
    explicit Shaper(FontSet* fonts);
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;
    ~Shaper() override;

    /// The faces the shaper shapes with.
    FontSet& getFonts() const { return *fonts; }
    /// Turns a font feature, named by its four-letter OpenType tag ("calt", "liga"), on or off
    /// for every line shaped from now on, over what HarfBuzz applies by default. Throws
    /// freetype::FormatException for a tag that is not four letters.
    void setFeature(const char* tag, bool on);

    /// Shapes `text` into `line`, whose storage is reused. Throws freetype::FormatException
    /// for a text longer than maximumLength.
    void shape(std::string_view text, types::TextEncoding encoding, Direction direction,
               ShapedLine& line);

    types::String getClassName() const override;

private:
    struct Scratch;

    void decode(std::string_view text, types::TextEncoding encoding);
    bool resolveLevels(Direction direction);
    void resolveScripts();
    void chooseFaces();
    void shapeRuns(ShapedLine& line);
    void shapeRun(ShapedRun& run, std::uint32_t first, std::uint32_t last);
    void placeInVisualOrder(ShapedLine& line);

    object::Ref<FontSet> fonts;
    std::unique_ptr<Scratch> scratch;
};

} // namespace korvel::text
