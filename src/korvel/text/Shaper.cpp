#include "korvel/text/Shaper.h"

#include "korvel/freetype/FreetypeException.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace korvel::text {

namespace {

// Characters that belong to the one before them whatever font has them: joiners, variation
// selectors and tags. Splitting a run before one would break the sequence it is part of.
bool followsPrevious(char32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isMark(hb_unicode_general_category_t category) {
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Scripts a character shares with whatever surrounds it: spaces, punctuation, digits and
// marks.
bool isShared(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// HarfBuzz's positions are in 26.6 fixed point, as FreeType sizes the font.
float pixels(hb_position_t position) {
    return static_cast<float>(position) / 64.0f;
}

} // namespace

struct Shaper::Scratch {
    Scratch() : buffer(hb_buffer_create()) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { hb_buffer_destroy(buffer); }

    hb_buffer_t* buffer;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<FriBidiChar> characters;
    // The byte offset of each character, and the text's length after the last.
    std::vector<std::uint32_t> offsets;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
    std::vector<std::uint32_t> faces;
    // Runs in logical order, each glyph's x from its run's start.
    std::vector<ShapedRun> runs;
    std::vector<ShapedGlyph> glyphs;
    std::vector<std::uint32_t> order;
    std::vector<hb_feature_t> features;
};

Shaper::Shaper(FontSet* fonts)
    : fonts(object::Ref<FontSet>::share(fonts)), scratch(std::make_unique<Scratch>()) {}

Shaper::~Shaper() = default;

void Shaper::setFeature(const char* tag, bool on) {
    if (std::char_traits<char>::length(tag) != 4) {
        throw freetype::FormatException("a font feature is named by four letters");
    }
    hb_feature_t feature{hb_tag_from_string(tag, 4), on ? 1u : 0u, HB_FEATURE_GLOBAL_START,
                         HB_FEATURE_GLOBAL_END};
    std::vector<hb_feature_t>& features = scratch->features;
    auto same = std::find_if(features.begin(), features.end(),
                             [&](const hb_feature_t& f) { return f.tag == feature.tag; });
    if (same != features.end()) {
        *same = feature;
    } else {
        features.push_back(feature);
    }
}

void Shaper::shape(std::string_view text, types::TextEncoding encoding, Direction direction,
                   ShapedLine& line) {
    if (text.size() > maximumLength) {
        throw freetype::FormatException("a line of more than 16 MiB of text cannot be shaped");
    }
    line.clear();
    decode(text, encoding);
    line.rightToLeft = resolveLevels(direction);
    if (scratch->characters.empty()) {
        return;
    }
    resolveScripts();
    chooseFaces();
    shapeRuns(line);
    placeInVisualOrder(line);
}

void Shaper::decode(std::string_view text, types::TextEncoding encoding) {
    scratch->characters.clear();
    scratch->offsets.clear();
    types::Utf8Reader reader(text.data(), text.size(), encoding);
    while (!reader.atEnd()) {
        scratch->offsets.push_back(static_cast<std::uint32_t>(reader.offset()));
        scratch->characters.push_back(reader.next());
    }
    scratch->offsets.push_back(static_cast<std::uint32_t>(text.size()));
}

bool Shaper::resolveLevels(Direction direction) {
    const auto count = static_cast<FriBidiStrIndex>(scratch->characters.size());
    scratch->types.resize(scratch->characters.size());
    scratch->brackets.resize(scratch->characters.size());
    scratch->levels.resize(scratch->characters.size());
    FriBidiParType base = direction == Direction::LeftToRight   ? FRIBIDI_PAR_LTR
                          : direction == Direction::RightToLeft ? FRIBIDI_PAR_RTL
                                                                : FRIBIDI_PAR_ON;
    if (count == 0) {
        return base == FRIBIDI_PAR_RTL;
    }
    fribidi_get_bidi_types(scratch->characters.data(), count, scratch->types.data());
    fribidi_get_bracket_types(scratch->characters.data(), count, scratch->types.data(),
                              scratch->brackets.data());
    // Reordering a whole line without a map only applies the rule that takes trailing
    // spaces back to the paragraph's level; the runs are reordered here, not characters.
    if (fribidi_get_par_embedding_levels_ex(scratch->types.data(), scratch->brackets.data(), count,
                                            &base, scratch->levels.data()) == 0 ||
        fribidi_reorder_line(0, scratch->types.data(), count, 0, base, scratch->levels.data(),
                             nullptr, nullptr) == 0) {
        // FriBidi fails only when out of memory; the line then runs one way.
        std::fill(scratch->levels.begin(), scratch->levels.end(),
                  FRIBIDI_IS_RTL(base) ? FriBidiLevel{1} : FriBidiLevel{0});
    }
    return FRIBIDI_IS_RTL(base);
}

// Shared characters take the script of the character before them, those at the start the
// first script that follows.
void Shaper::resolveScripts() {
    std::vector<hb_script_t>& scripts = scratch->scripts;
    scripts.resize(scratch->characters.size());
    hb_script_t current = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        hb_script_t script = hb_unicode_script(scratch->unicode, scratch->characters[i]);
        if (isShared(script)) {
            scripts[i] = current;
            continue;
        }
        if (current == HB_SCRIPT_INVALID) {
            std::fill(scripts.begin(), scripts.begin() + std::ptrdiff_t(i), script);
        }
        scripts[i] = current = script;
    }
    if (current == HB_SCRIPT_INVALID) {
        std::fill(scripts.begin(), scripts.end(), HB_SCRIPT_COMMON);
    }
}

// Shared characters and marks stay in the face of the character before them where it has
// them, so a space does not split a run of a fallback face and a mark stays with its base.
void Shaper::chooseFaces() {
    std::vector<std::uint32_t>& faces = scratch->faces;
    faces.resize(scratch->characters.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const char32_t c = scratch->characters[i];
        if (i > 0) {
            const std::uint32_t previous = faces[i - 1];
            if (followsPrevious(c) || ((isShared(hb_unicode_script(scratch->unicode, c)) ||
                                        isMark(hb_unicode_general_category(scratch->unicode, c))) &&
                                       fonts->getFace(previous).hasGlyph(c))) {
                faces[i] = previous;
                continue;
            }
        }
        faces[i] = fonts->faceFor(c);
    }
}

void Shaper::shapeRuns(ShapedLine& line) {
    scratch->runs.clear();
    scratch->glyphs.clear();
    const auto count = static_cast<std::uint32_t>(scratch->characters.size());
    std::uint32_t first = 0;
    for (std::uint32_t i = 1; i <= count; ++i) {
        if (i == count || scratch->levels[i] != scratch->levels[first] ||
            scratch->scripts[i] != scratch->scripts[first] ||
            scratch->faces[i] != scratch->faces[first]) {
            ShapedRun run;
            shapeRun(run, first, i);
            scratch->runs.push_back(run);
            first = i;
        }
    }
    line.runs.reserve(scratch->runs.size());
    line.glyphs.reserve(scratch->glyphs.size());
}

void Shaper::shapeRun(ShapedRun& run, std::uint32_t first, std::uint32_t last) {
    hb_buffer_t* buffer = scratch->buffer;
    hb_buffer_clear_contents(buffer);
    // The whole line goes in as context, so joining and contextual forms see across runs.
    hb_buffer_add_codepoints(buffer, scratch->characters.data(),
                             static_cast<int>(scratch->characters.size()), first,
                             static_cast<int>(last - first));
    run.level = static_cast<std::uint8_t>(scratch->levels[first]);
    run.face = scratch->faces[first];
    run.start = scratch->offsets[first];
    run.end = scratch->offsets[last];
    run.script = hb_script_to_iso15924_tag(scratch->scripts[first]);
    hb_buffer_set_direction(buffer, run.isRightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, scratch->scripts[first]);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(fonts->getFace(run.face).getShapingFont(), buffer, scratch->features.data(),
             static_cast<unsigned int>(scratch->features.size()));

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    run.firstGlyph = static_cast<std::uint32_t>(scratch->glyphs.size());
    run.glyphCount = count;
    float pen = 0.0f;
    for (unsigned int j = 0; j < count; ++j) {
        ShapedGlyph glyph;
        glyph.glyph = infos[j].codepoint;
        glyph.face = run.face;
        glyph.cluster = scratch->offsets[infos[j].cluster];
        glyph.x = pen + pixels(positions[j].x_offset);
        glyph.y = -pixels(positions[j].y_offset);
        glyph.advance = pixels(positions[j].x_advance);
        pen += glyph.advance;
        scratch->glyphs.push_back(glyph);
    }
}

// Runs are reversed as the bidirectional algorithm reverses characters: from the highest
// level down to the lowest odd one, every stretch of runs at that level or above.
void Shaper::placeInVisualOrder(ShapedLine& line) {
    const std::vector<ShapedRun>& runs = scratch->runs;
    std::vector<std::uint32_t>& order = scratch->order;
    order.resize(runs.size());
    std::iota(order.begin(), order.end(), 0u);
    int highest = 0;
    int lowestOdd = 256;
    for (const ShapedRun& run : runs) {
        highest = std::max<int>(highest, run.level);
        if (run.isRightToLeft()) {
            lowestOdd = std::min<int>(lowestOdd, run.level);
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && runs[order[end]].level >= level) {
                ++end;
            }
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(end));
            i = end;
        }
    }
    float pen = 0.0f;
    for (std::uint32_t index : order) {
        ShapedRun run = runs[index];
        const std::uint32_t first = run.firstGlyph;
        run.firstGlyph = static_cast<std::uint32_t>(line.glyphs.size());
        for (std::uint32_t j = 0; j < run.glyphCount; ++j) {
            ShapedGlyph glyph = scratch->glyphs[first + j];
            glyph.x += pen;
            line.glyphs.push_back(glyph);
        }
        for (std::uint32_t j = 0; j < run.glyphCount; ++j) {
            pen += scratch->glyphs[first + j].advance;
        }
        line.runs.push_back(run);
    }
    line.width = pen;
}

types::String Shaper::getClassName() const {
    return Object::getClassName() + ":Shaper";
}

} // namespace korvel::text
