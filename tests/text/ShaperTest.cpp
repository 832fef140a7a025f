/*
 * Shapes short texts with installed fonts and checks the resulting ShapedLine: which glyphs were
 * chosen, where they stand, which face each comes from and which byte of the text each belongs to.
 * SetUp opens the face and builds a shaper over it and its fallback faces, and the tests pass text
 * through the fixture's shape. Glyphs are listed from left to right as drawn, while their clusters
 * are byte offsets into the text, so the cluster order reveals reordering, joining and replaced
 * bytes.
 */
#include "korvel/text/Shaper.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapedLine.h"

#include "InstalledFonts.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::text::testing {
namespace {

// Most tests shape with DejaVu Sans, which has kerning, ligatures, mark positioning,
// Arabic and Hebrew.
class ShaperTest : public InstalledFontsTest {
protected:
    // A skip or fatal failure during SetUp keeps the test body from running, so the bodies use
    // face and shaper without testing them for null.
    void SetUp() override {
        face = open("DejaVu Sans", dejavu);
        if (face) {
            shaper = shaperFor(*face);
        }
    }

    Ref<Face> face;
    Ref<Shaper> shaper;
};

// The byte offset each glyph came from, in drawing order from left to right.
std::vector<std::uint32_t> clusters(const ShapedLine& line) {
    std::vector<std::uint32_t> result;
    for (const ShapedGlyph& glyph : line.glyphs) {
        result.push_back(glyph.cluster);
    }
    return result;
}

// A glyph's ink in line coordinates, y growing downwards.
struct Ink {
    float left;
    float right;
    float top;
    float bottom;
};

// HarfBuzz gives extents in 1/64 pixel here, with y growing upwards and a height that is normally
// negative, hence the division and the subtractions. With glyph.y 0, y_bearing 1280 and height
// -1280, top is -20 and bottom is 0, the baseline.
Ink inkOf(const FontSet& fonts, const ShapedGlyph& glyph) {
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(fonts.getFace(glyph.face).getShapingFont(), glyph.glyph, &extents);
    const float left = glyph.x + static_cast<float>(extents.x_bearing) / 64.0f;
    const float top = glyph.y - static_cast<float>(extents.y_bearing) / 64.0f;
    return {left, left + static_cast<float>(extents.width) / 64.0f, top,
            top - static_cast<float>(extents.height) / 64.0f};
}

TEST_F(ShaperTest, KernedPairsAreNarrowerThanTheirAdvances) {
    for (const char* pair : {"AV", "To", "VA", "Ty"}) {
        const ShapedLine both = shape(*shaper, pair);
        const float apart = shape(*shaper, std::string(pair, 1)).width +
                            shape(*shaper, std::string(pair + 1, 1)).width;
        ASSERT_EQ(both.glyphs.size(), 2u) << pair;
        // The margin of one pixel keeps a mere rounding difference from passing as kerning.
        EXPECT_LT(both.width, apart - 1.0f) << pair;
        // Kerning is carried by the first glyph's advance, so the second stands exactly at its
        // end, with no offset of its own.
        EXPECT_FLOAT_EQ(both.glyphs[1].x, both.glyphs[0].advance) << pair;
    }
}

TEST_F(ShaperTest, LigaturesReplaceTheLettersTheFontJoins) {
    for (const char* text : {"fi", "ffi", "fl"}) {
        const ShapedLine line = shape(*shaper, text);
        ASSERT_EQ(line.glyphs.size(), 1u) << text;
        EXPECT_NE(line.glyphs[0].glyph, face->getGlyph(U'f')) << text;
        EXPECT_EQ(line.glyphs[0].cluster, 0u) << text;
    }
}

TEST_F(ShaperTest, AFeatureTurnedOffStaysOffUntilTurnedOnAgain) {
    shaper->setFeature("liga", false);
    EXPECT_EQ(shape(*shaper, "ffi").glyphs.size(), 3u);
    // Another text in between shows that the setting outlasts a single call to shape.
    EXPECT_EQ(shape(*shaper, "AV").glyphs.size(), 2u);
    shaper->setFeature("liga", true);
    EXPECT_EQ(shape(*shaper, "ffi").glyphs.size(), 1u);
    // An OpenType feature tag has four characters; these have none, three and five.
    for (const char* bad : {"", "lig", "ligat"}) {
        EXPECT_THROW(shaper->setFeature(bad, false), freetype::FormatException) << bad;
    }
}

TEST_F(ShaperTest, MarksSitOnTheirBases) {
    // With a precomposed letter in the font, e and the combining acute become that letter.
    const ShapedLine composed = shape(*shaper, "e\u0301");
    ASSERT_EQ(composed.glyphs.size(), 1u);
    EXPECT_EQ(composed.glyphs[0].glyph, face->getGlyph(U'\u00E9'));
    EXPECT_FLOAT_EQ(composed.width, shape(*shaper, "\u00E9").width);

    // Without one the mark is placed over its base, adding no width.
    for (const char* text : {"x\u0301", "q\u0308", "j\u0301"}) {
        const ShapedLine line = shape(*shaper, text);
        ASSERT_EQ(line.glyphs.size(), 2u) << text;
        const Ink base = inkOf(shaper->getFonts(), line.glyphs[0]);
        const Ink mark = inkOf(shaper->getFonts(), line.glyphs[1]);
        EXPECT_EQ(line.glyphs[1].advance, 0.0f) << text;
        // The base letter is one byte of ASCII, so the first byte alone is the text without its
        // mark.
        EXPECT_FLOAT_EQ(line.width, shape(*shaper, std::string(text, 1)).width) << text;
        const float middle = (mark.left + mark.right) / 2;
        EXPECT_GT(middle, base.left) << text;
        EXPECT_LT(middle, base.right) << text;
        // y grows downwards, so a mark above its base has the smaller values. The mark may reach
        // at most one pixel below the top of the base's ink.
        EXPECT_LE(mark.bottom, base.top + 1.0f) << text;
        // The mark's own character starts at byte 1, but it shares the cluster of its base.
        EXPECT_EQ(line.glyphs[1].cluster, 0u) << text;
    }
}

TEST_F(ShaperTest, ArabicLettersTakeTheirJoinedForms) {
    // Beh, yeh and teh: initial, medial and final forms.
    const std::string word = "\u0628\u064A\u062A";
    const ShapedLine line = shape(*shaper, word);
    ASSERT_EQ(line.glyphs.size(), 3u);
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_TRUE(line.runs[0].isRightToLeft());
    EXPECT_TRUE(line.rightToLeft);
    // Right to left: the first letter is drawn rightmost.
    EXPECT_EQ(clusters(line), (std::vector<std::uint32_t>{4, 2, 0}));
    for (const ShapedGlyph& glyph : line.glyphs) {
        // Each of these letters takes two bytes in UTF-8, so two bytes from the cluster are
        // exactly one letter, shaped here without neighbours to join.
        const ShapedLine alone = shape(*shaper, word.substr(glyph.cluster, 2));
        ASSERT_EQ(alone.glyphs.size(), 1u);
        // Alone, a letter takes its isolated form, the glyph its character maps to.
        EXPECT_EQ(alone.glyphs[0].glyph,
                  face->getGlyph(types::Utf8Reader(word.data() + glyph.cluster, 2).next()));
        EXPECT_NE(glyph.glyph, alone.glyphs[0].glyph) << "letter at byte " << glyph.cluster;
        EXPECT_NE(glyph.glyph, 0u);
    }
}

// A primary face, a text whose characters it lacks, and the packages that install the primary and
// a font able to stand in for it.
struct FallbackCase {
    const char* primary;
    const char* primaryPackage;
    const char* text;
    const char* fallbackPackage;
};

TEST_F(ShaperTest, CharactersThePrimaryLacksComeFromFallbackFaces) {
    const FallbackCase cases[] = {
        {"DejaVu Math TeX Gyre", dejavuExtra, "\u041F\u0440\u0438\u0432\u0435\u0442", dejavu},
        {"DejaVu Sans", dejavu, "\u4F60\u597D\u4E16\u754C", notoCjk},
        {"DejaVu Sans", dejavu, "\u3053\u3093\u306B\u3061\u306F", notoCjk},
    };
    for (const FallbackCase& c : cases) {
        Ref<Face> primary = open(c.primary, c.primaryPackage);
        if (!primary) {
            return;
        }
        // Hides the fixture's shaper, since each case needs one over its own primary face.
        Ref<Shaper> shaper = shaperFor(*primary);
        const std::string text = std::string("ab ") + c.text;
        const ShapedLine line = shape(*shaper, text);
        ASSERT_FALSE(line.glyphs.empty());
        types::Utf8Reader reader(c.text, std::char_traits<char>::length(c.text));
        while (!reader.atEnd()) {
            // Read before next() moves the reader on. The 3 is the length of "ab " in bytes: the
            // second Cyrillic letter is at offset 2 in c.text and so has cluster 5, the second Han
            // character is at 3 and has cluster 6.
            const std::size_t at = reader.offset() + 3;
            const char32_t character = reader.next();
            // If the primary had the character, no fallback would be needed and the case would
            // prove nothing.
            ASSERT_FALSE(primary->hasGlyph(character)) << c.primary;
            auto glyph = std::find_if(line.glyphs.begin(), line.glyphs.end(),
                                      [&](const ShapedGlyph& g) { return g.cluster == at; });
            ASSERT_NE(glyph, line.glyphs.end()) << c.text << " at " << at;
            // Face 0 is the primary, so no installed font supplied the character. The skip or
            // failure inside fontMissing only leaves that function, hence the return.
            if (glyph->face == 0) {
                fontMissing(c.text, c.fallbackPackage, freetype::NoMatchException("no fallback"));
                return;
            }
            const Face& fallback = shaper->getFonts().getFace(glyph->face);
            // Glyph numbers mean something only within their own face, so the number is compared
            // with the fallback's, not the primary's.
            EXPECT_EQ(glyph->glyph, fallback.getGlyph(character)) << fallback.getPath().c_str();
            EXPECT_NE(glyph->glyph, 0u);
        }
        // The Latin letters stay with the primary face.
        EXPECT_EQ(line.glyphs[0].face, 0u);
        EXPECT_EQ(line.glyphs[0].glyph, primary->getGlyph(U'a'));
    }
}

TEST_F(ShaperTest, WithoutALocatorMissingCharactersShowTheMissingGlyph) {
    // A null locator leaves the set with the primary face alone. Glyph 0 is the font's missing
    // glyph, and the count below confirms that no face was added.
    auto fonts = Ref<FontSet>::adopt(new FontSet(face.get(), nullptr));
    Shaper shaper(fonts.get());
    const ShapedLine line = shape(shaper, "a\u4E2D");
    ASSERT_EQ(line.glyphs.size(), 2u);
    EXPECT_EQ(line.glyphs[1].glyph, 0u);
    EXPECT_EQ(line.glyphs[1].face, 0u);
    EXPECT_EQ(fonts->getCount(), 1u);
}

TEST_F(ShaperTest, BrokenUtf8ShowsTheReplacementCharacter) {
    const std::uint32_t replacement = face->getGlyph(types::replacementCharacter);
    // Were this 0, every missing glyph would count as a replacement in the loop below.
    ASSERT_NE(replacement, 0u);
    struct Case {
        std::string text;
        std::vector<std::uint32_t> replaced;
    };
    // A sequence cut short gives one replacement for the bytes that began it: E2 82 gives one at
    // 0, F0 9F 98 one at 2. Bytes that cannot begin or continue a valid sequence are replaced
    // singly: ED A0 80, an encoded surrogate, gives 1, 2 and 3, and C0 AF gives 0 and 1. After a
    // stray C3 the bracket survives as itself.
    const Case cases[] = {
        {"a\xC3(b", {1}},      {"\xE2\x82", {0}},       {"x\xED\xA0\x80y", {1, 2, 3}},
        {"\xC0\xAF!", {0, 1}}, {"ok\xF0\x9F\x98", {2}},
    };
    for (const Case& c : cases) {
        const ShapedLine line = shape(*shaper, c.text);
        std::vector<std::uint32_t> replaced;
        for (const ShapedGlyph& glyph : line.glyphs) {
            EXPECT_LT(glyph.cluster, c.text.size());
            if (glyph.glyph == replacement) {
                replaced.push_back(glyph.cluster);
            }
        }
        EXPECT_EQ(replaced, c.replaced) << c.text;
    }
}

TEST_F(ShaperTest, Latin1ShapesEveryByteAsItsOwnCharacter) {
    // E9 alone would be a broken sequence in UTF-8. In Latin-1 the byte's value is the code point,
    // here U+00E9.
    const ShapedLine line = shape(*shaper, "caf\xE9", Direction::Auto, types::TextEncoding::Latin1);
    ASSERT_EQ(line.glyphs.size(), 4u);
    EXPECT_EQ(line.glyphs[3].glyph, face->getGlyph(U'\u00E9'));
    EXPECT_EQ(line.glyphs[3].cluster, 3u);
}

// A text and the paragraph direction asked for, then the direction the line must report and its
// clusters from left to right.
struct OrderCase {
    const char* name;
    const char* text;
    Direction direction;
    bool rightToLeft;
    std::vector<std::uint32_t> clusters;
};

// Clusters left to right show the visual order: Hebrew letters are two bytes each.
TEST_F(ShaperTest, MixedDirectionsAreLaidOutInVisualOrder) {
    // In the first text "abc " takes bytes 0 to 3, the Hebrew letters start at 4, 6 and 8, a space
    // is at 10 and "def" at 11 to 13. Only the Hebrew is reversed, to 8, 6, 4. In a right-to-left
    // paragraph the pieces change places as well, so "def" comes first, yet each Latin word still
    // reads 0, 1, 2 or 11, 12, 13. Digits keep their order within Hebrew in the same way.
    const OrderCase cases[] = {
        {"HebrewInLatin",
         "abc \u05D0\u05D1\u05D2 def",
         Direction::Auto,
         false,
         {0, 1, 2, 3, 8, 6, 4, 10, 11, 12, 13}},
        {"LatinInHebrew", "\u05D0\u05D1\u05D2 abc", Direction::Auto, true, {7, 8, 9, 6, 4, 2, 0}},
        {"DigitsInHebrew", "\u05D0\u05D1\u05D2 123", Direction::Auto, true, {7, 8, 9, 6, 4, 2, 0}},
        {"RightToLeftParagraph",
         "abc \u05D0\u05D1\u05D2 def",
         Direction::RightToLeft,
         true,
         {11, 12, 13, 10, 8, 6, 4, 3, 0, 1, 2}},
        {"LeftToRightParagraph", "\u05D0\u05D1 ab", Direction::LeftToRight, false, {2, 0, 4, 5, 6}},
        {"NoStrongCharacter", "1 2", Direction::Auto, false, {0, 1, 2}},
    };
    for (const OrderCase& c : cases) {
        const ShapedLine line = shape(*shaper, c.text, c.direction);
        EXPECT_EQ(clusters(line), c.clusters) << c.name;
        EXPECT_EQ(line.rightToLeft, c.rightToLeft) << c.name;
        // Adds up the advances: in these texts each glyph must start where the one before it
        // ended, whatever its direction, and the line is as wide as the sum.
        float pen = 0.0f;
        for (const ShapedGlyph& glyph : line.glyphs) {
            EXPECT_FLOAT_EQ(glyph.x, pen) << c.name;
            pen += glyph.advance;
        }
        EXPECT_FLOAT_EQ(line.width, pen) << c.name;
    }
}

TEST_F(ShaperTest, RunsCoverTheTextAndTheGlyphsOnce) {
    const std::string text =
        "Korvel \u4E2D\u6587 \u041F\u0440\u0438\u0432\u0435\u0442 \u05E9\u05DC\u05D5\u05DD "
        "\u0645\u0631\u062D\u0628\u0627 123 e\u0301!";
    const ShapedLine line = shape(*shaper, text);
    // A copy, because the runs come in glyph order and are sorted by text position further down.
    std::vector<ShapedRun> runs = line.runs;
    std::uint32_t glyphs = 0;
    for (const ShapedRun& run : runs) {
        // Each run starts at the glyph after the previous run's last, so there is neither a gap
        // nor an overlap. Its text range is half open: end is the first byte beyond it.
        EXPECT_EQ(run.firstGlyph, glyphs);
        glyphs += run.glyphCount;
        for (std::uint32_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
            EXPECT_GE(line.glyphs[i].cluster, run.start);
            EXPECT_LT(line.glyphs[i].cluster, run.end);
            EXPECT_EQ(line.glyphs[i].face, run.face);
        }
    }
    EXPECT_EQ(glyphs, line.glyphs.size());
    std::sort(runs.begin(), runs.end(),
              [](const ShapedRun& a, const ShapedRun& b) { return a.start < b.start; });
    // The same check over the bytes: sorted by start, each run must begin where the last ended,
    // and the final end must be the text's length.
    std::uint32_t covered = 0;
    for (const ShapedRun& run : runs) {
        EXPECT_EQ(run.start, covered);
        covered = run.end;
    }
    EXPECT_EQ(covered, text.size());
    const bool scripts = std::any_of(runs.begin(), runs.end(), [](const ShapedRun& run) {
        return run.script == HB_TAG('A', 'r', 'a', 'b');
    });
    EXPECT_TRUE(scripts);
}

TEST_F(ShaperTest, EmptyAndOverlongText) {
    // The line starts out with three glyphs so that shaping an empty text has something to clear.
    // With no characters to decide it, the direction is the one asked for.
    ShapedLine line = shape(*shaper, "abc");
    shaper->shape("", types::TextEncoding::Utf8, Direction::RightToLeft, line);
    EXPECT_TRUE(line.glyphs.empty());
    EXPECT_TRUE(line.runs.empty());
    EXPECT_EQ(line.width, 0.0f);
    EXPECT_TRUE(line.rightToLeft);
    // One byte over the limit is refused with an exception, not shortened.
    const std::string overlong(Shaper::maximumLength + 1, 'a');
    EXPECT_THROW(shaper->shape(overlong, types::TextEncoding::Utf8, Direction::Auto, line),
                 freetype::FormatException);
}

} // namespace
} // namespace korvel::text::testing
