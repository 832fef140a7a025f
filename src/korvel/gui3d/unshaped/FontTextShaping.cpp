#include "korvel/gui3d/FontText.h"

// A build without korvel_text has no shaping: every line is laid out from the font's own
// glyph records.
namespace korvel::gui3d {

struct FontText::Shaping {};

void FontText::ShapingDeleter::operator()(Shaping* shaping) const {
    delete shaping;
}

FontText::ShapingPointer FontText::openShaping(const freetype::Font&) {
    return {};
}

const text::ShapedLine* FontText::shape(std::string_view) {
    return nullptr;
}

bool FontText::renderGlyph(std::uint32_t, std::uint32_t, text::GlyphImage&) {
    return false;
}

std::uint64_t FontText::shapedCount() const {
    return 0;
}

} // namespace korvel::gui3d
