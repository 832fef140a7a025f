#include "../text/InstalledFonts.h"
#include "CountingAllocation.h"
#include "ScreenFixture.h"

#include "korvel/freetype/FontFactory.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/FontMetrics.h"
#include "korvel/gui3d/FontText.h"
#include "korvel/gui3d/Label.h"
#include "korvel/gui3d/StringView.h"
#include "korvel/gui3d/TextField.h"
#include "korvel/text/FontLocator.h"

#include "TemporaryDirectory.h"

#include "platform/testing/GlRecorder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace korvel::gui3d {
namespace {

using platform::testing::GlRecording;
using testing::Black;
using testing::FontPointer;
using text::testing::dejavu;
using text::testing::notoCjk;
using types::TextEncoding;

// Where a line's ink lies on the screen; empty when nothing is lit.
struct Ink {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;

    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
};

class Gui3dShapedText : public testing::ScreenTest {
protected:
    // A font of an installed family read by the font factory, which gives it its file; null
    // once the test has been skipped, or failed under CI, for want of it.
    FontPointer installed(const char* family, const char* package, float size = 32.0f) {
        try {
            text::FontLocator locator;
            text::FontLocator::Location found = locator.locate(family, "");
            return fromDirectory(copied(found.path.c_str()), found.family.c_str(),
                                 found.style.c_str(), size);
        } catch (const freetype::FreetypeException& error) {
            text::testing::fontMissing(family, package, error);
            return {};
        }
    }

    // A folder of its own holding a copy of the font file, so that the factory finds that font
    // alone there.
    static std::filesystem::path copied(const std::filesystem::path& file) {
        static const korvel::testing::TemporaryDirectory copies;
        const std::filesystem::path folder = copies / file.stem().string();
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(file, folder / file.filename(),
                                   std::filesystem::copy_options::skip_existing);
        return folder;
    }

    // A demonstration font, read by the font factory from the folder of its copies.
    static FontPointer demo(const char* file, const char* family, float size = 32.0f) {
        return fromDirectory(freetype::testing::demoFont(file).parent_path(), family, "", size);
    }

    static FontPointer fromDirectory(const std::filesystem::path& directory, const char* family,
                                     const char* style, float size) {
        freetype::FontFactory factory;
        factory.scanDirectory(directory.string().c_str());
        freetype::Descriptor request;
        request.family = family;
        request.style = style;
        request.size = {size, size};
        return FontPointer(factory.getFont(request));
    }

    StringView* line(float y, const char* text, freetype::Font* font,
                     TextEncoding encoding = TextEncoding::Utf8) {
        auto* view = add(new StringView({10.0f, y, 220.0f, 10.0f}, text));
        view->setFont(font);
        view->setEncoding(encoding);
        return view;
    }

    // The lit pixels of the band of rows from `top` to `bottom`.
    Ink inkIn(int top, int bottom) const {
        Ink ink;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (at(x, y) != Black) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
            }
        }
        return ink;
    }

    // The band's pixels, its left edge moved to the ink's, to compare two drawings.
    std::vector<testing::Rgb> band(int top, int bottom) const {
        const Ink ink = inkIn(top, bottom);
        std::vector<testing::Rgb> pixels;
        for (int y = top; y <= bottom && !ink.empty(); ++y) {
            for (int x = ink.left; x < picture.width; ++x) {
                pixels.push_back(at(x, y));
            }
        }
        return pixels;
    }

    // The old Root unhooks itself from the window before the new one hooks it.
    void renew() {
        root.reset();
        root = std::make_unique<Root>(window->rendering());
    }

    static float advanceOf(const freetype::Font& font, char code) {
        return font.getGlyph(static_cast<unsigned char>(code)).advanceX;
    }
};

// Each line's baseline is its frame's top; the rows from 36 above it to 12 below hold it.
constexpr float rows[] = {50.0f, 105.0f, 160.0f};
int topOf(int row) {
    return static_cast<int>(rows[row]) - 36;
}
int bottomOf(int row) {
    return static_cast<int>(rows[row]) + 12;
}

TEST_F(Gui3dShapedText, KernedPairsDrawNarrowerThanTheirAdvances) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    for (const char* pair : {"AV", "To"}) {
        SCOPED_TRACE(pair);
        renew();
        line(rows[0], pair, font.get());
        line(rows[1], pair, font.get(), TextEncoding::Latin1);
        show();
        const Ink kerned = inkIn(topOf(0), bottomOf(0));
        const Ink byAdvances = inkIn(topOf(1), bottomOf(1));
        ASSERT_FALSE(kerned.empty());
        EXPECT_EQ(kerned.left, byAdvances.left);
        EXPECT_LT(kerned.right, byAdvances.right);

        root->getContext().setFontMap(root->getContext().fontCache.get(font.get()));
        const float sum = advanceOf(*font, pair[0]) + advanceOf(*font, pair[1]);
        EXPECT_LT(root->getContext().measureText(pair).width, sum);
        EXPECT_EQ(root->getContext().measureText(pair, TextEncoding::Latin1).width, sum);
        EXPECT_LT(FontMetrics(font.get()).advance(pair), sum);
    }
}

TEST_F(Gui3dShapedText, AMarkSitsOnItsBaseAsOneLetter) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    line(rows[0], "e\xCC\x81", font.get());
    line(rows[1], "e", font.get());
    show();
    const Ink accented = inkIn(topOf(0), bottomOf(0));
    const Ink plain = inkIn(topOf(1), bottomOf(1));
    ASSERT_FALSE(plain.empty());
    // The accent rises above the letter within its width, not beside it.
    EXPECT_LT(accented.top - topOf(0), plain.top - topOf(1) - 3);
    EXPECT_EQ(accented.bottom - topOf(0), plain.bottom - topOf(1));
    EXPECT_GE(accented.left, plain.left - 1);
    EXPECT_LE(accented.right, plain.right + 1);
    EXPECT_EQ(FontMetrics(font.get()).advance("e\xCC\x81"), advanceOf(*font, 'e'));
}

TEST_F(Gui3dShapedText, AnArabicWordTakesItsJoinedForms) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    // Beh, yeh and teh: joined they take their initial, medial and final forms.
    const char* word = "\xD8\xA8\xD9\x8A\xD8\xAA";
    const char* letters[] = {"\xD8\xA8", "\xD9\x8A", "\xD8\xAA"};
    {
        FontText::Session session = FontText::of(*font).open();
        std::vector<std::uint32_t> joined;
        for (const text::ShapedGlyph& glyph : session.line(word, TextEncoding::Utf8).glyphs) {
            joined.push_back(glyph.glyph);
        }
        ASSERT_EQ(joined.size(), 3u);
        float isolatedWidth = 0.0f;
        for (int n = 0; n < 3; ++n) {
            const text::ShapedLine& alone = session.line(letters[n], TextEncoding::Utf8);
            ASSERT_EQ(alone.glyphs.size(), 1u);
            isolatedWidth += alone.width;
            // Laid out right to left, the first letter is the last glyph.
            EXPECT_NE(joined[2 - n], alone.glyphs[0].glyph) << "letter " << n;
        }
        EXPECT_LT(session.line(word, TextEncoding::Utf8).width, isolatedWidth);
    }

    line(rows[0], word, font.get());
    show();
    const Ink ink = inkIn(topOf(0), bottomOf(0));
    ASSERT_FALSE(ink.empty());
    // One joined shape: no empty column between its ends.
    for (int x = ink.left; x <= ink.right; ++x) {
        bool lit = false;
        for (int y = topOf(0); y <= bottomOf(0) && !lit; ++y) {
            lit = at(x, y) != Black;
        }
        EXPECT_TRUE(lit) << "a gap in the word at x " << x;
    }
}

TEST_F(Gui3dShapedText, CyrillicAndCjkComeFromFallbackFonts) {
    FontPointer font = demo("Acquaintance.otf", "Acquaintance");
    if (!installed("DejaVu Sans", dejavu) || !installed("Noto Sans CJK SC", notoCjk)) {
        return;
    }
    // The demonstration's font has neither script; two letters of one look alike only as
    // the missing-glyph box.
    const char* pairs[][2] = {{"\xD0\x96", "\xD0\x94"}, {"\xE4\xB8\xAD", "\xE6\x96\x87"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        renew();
        line(rows[0], pair[0], font.get());
        line(rows[1], pair[1], font.get());
        show();
        const Ink first = inkIn(topOf(0), bottomOf(0));
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(inkIn(topOf(1), bottomOf(1)).empty());
        EXPECT_NE(band(topOf(0), bottomOf(0)), band(topOf(1), bottomOf(1)));
        FontText::Session session = FontText::of(*font).open();
        for (const text::ShapedGlyph& glyph : session.line(pair[0], TextEncoding::Utf8).glyphs) {
            EXPECT_NE(glyph.face, 0u);
            EXPECT_NE(glyph.glyph, 0u);
        }
    }
    // A whole line of both, beside the font's own letters.
    renew();
    line(rows[0], "abc \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", font.get());
    line(rows[1], "abc \xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", font.get());
    show();
    EXPECT_GT(inkIn(topOf(0), bottomOf(0)).width(), 100);
    EXPECT_GT(inkIn(topOf(1), bottomOf(1)).width(), 100);
}

TEST_F(Gui3dShapedText, ABrokenSequenceShowsTheReplacementCharacter) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    line(rows[0],
         "a\xF0\x9F"
         "b",
         font.get());
    line(rows[1],
         "a\xEF\xBF\xBD"
         "b",
         font.get());
    line(rows[2], "ab", font.get());
    show();
    EXPECT_EQ(band(topOf(0), bottomOf(0)), band(topOf(1), bottomOf(1)));
    EXPECT_NE(band(topOf(0), bottomOf(0)), band(topOf(2), bottomOf(2)));
}

TEST_F(Gui3dShapedText, ACharacterNoFontHasShowsTheMissingGlyphBox) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    ASSERT_EQ(font->getGlyphIndex(1), 0u) << "code 1 is expected to show the missing glyph";
    // U+0378 is unassigned; code 1, read as a byte, has no glyph of its own either.
    line(rows[0], "\xCD\xB8", font.get());
    line(rows[1], "\x01", font.get(), TextEncoding::Latin1);
    show();
    ASSERT_FALSE(inkIn(topOf(0), bottomOf(0)).empty());
    EXPECT_EQ(band(topOf(0), bottomOf(0)), band(topOf(1), bottomOf(1)));
}

// The demonstration's lines in its fonts look the same shaped as drawn byte by byte: its
// fonts' kerning there is less than half a pixel, and their ligatures and alternates stay off.
TEST_F(Gui3dShapedText, TheDemonstrationsTextDrawsAsItsBytesDo) {
    struct Case {
        const char* file;
        const char* family;
        const char* text;
    };
    const Case cases[] = {{"AccidentalPresidency.otf", "Accidental Presidency", "Button 1!"},
                          {"AccidentalPresidency.otf", "Accidental Presidency", "Button 2!"},
                          {"AccidentalPresidency.otf", "Accidental Presidency", "Button 3!"},
                          {"Larson.ttf", "Larson", "abcABC123456789"},
                          {"Acquaintance.otf", "Acquaintance", "abcABC123456789"},
                          {"JFJungleRock.otf", "JFJungleRock", "abcABC123456789"},
                          {"Lantern.ttf", "Lantern", "abcABC123456789"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + ": " + c.text);
        FontPointer font = demo(c.file, c.family);
        renew();
        line(rows[0], c.text, font.get());
        line(rows[1], c.text, font.get(), TextEncoding::Latin1);
        show();
        ASSERT_FALSE(inkIn(topOf(0), bottomOf(0)).empty());
        EXPECT_EQ(band(topOf(0), bottomOf(0)), band(topOf(1), bottomOf(1)));
    }
}

// The glyphs beyond the atlas are rasterised and uploaded on their first frame only; later
// frames of the same text make no texture call and allocate nothing.
TEST_F(Gui3dShapedText, AFrameOfKnownGlyphsUploadsAndAllocatesNothing) {
    FontPointer font = installed("DejaVu Sans", dejavu, 16.0f);
    if (!font) {
        return;
    }
    const char* texts[] = {"Grüße, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                           "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
                           "\xD8\xA8\xD9\x8A\xD8\xAA e\xCC\x81 AV"};
    for (int n = 0; n < 3; ++n) {
        line(rows[n], texts[n], font.get());
    }
    int firstUploads = 0;
    {
        GlRecording recording;
        show();
        firstUploads = recording.count("glTexSubImage2D");
    }
    EXPECT_GT(firstUploads, 1);
    const std::vector<testing::Rgb> first = band(topOf(0), bottomOf(2));
    FontMap* map = root->getContext().fontCache.get(font.get());
    EXPECT_EQ(map->getPageCount(), 1u) << "the glyphs fit the atlas texture's free rows";
    const std::uint64_t shaped = FontText::of(*font).getShapedCount();
    show();
    GlRecording recording;
    const std::uint64_t before = korvel::testing::heapAllocations();
    root->draw();
    const std::uint64_t after = korvel::testing::heapAllocations();
    EXPECT_EQ(after, before);
    EXPECT_EQ(recording.count("glTexSubImage2D"), 0);
    EXPECT_EQ(recording.count("glTexImage2D"), 0);
    EXPECT_EQ(FontText::of(*font).getShapedCount(), shaped);
    show();
    EXPECT_EQ(band(topOf(0), bottomOf(2)), first);
}

// Text in the ASCII range uses the atlas's own cells: drawing it uploads nothing.
TEST_F(Gui3dShapedText, TheAtlasCodesNeedNoUpload) {
    FontPointer font = demo("Larson.ttf", "Larson");
    line(rows[0], "abcABC123456789", font.get());
    root->getContext().fontCache.get(font.get());
    GlRecording recording;
    show();
    EXPECT_EQ(recording.count("glTexSubImage2D"), 0);
    EXPECT_EQ(root->getContext().fontCache.get(font.get())->getPageCount(), 1u);
}

// Many glyphs at a large size spill from the atlas texture into pages of their own, each
// glyph placed once.
TEST_F(Gui3dShapedText, GlyphsBeyondTheAtlasTextureGoToNewPages) {
    FontPointer font = installed("Noto Sans CJK SC", notoCjk, 64.0f);
    if (!font) {
        return;
    }
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    Context& context = root->getContext();
    context.begin();
    context.setFontMap(context.fontCache.get(font.get()));
    context.drawText({0.0f, 100.0f}, many.c_str());
    context.end();
    FontMap* map = context.fontCache.get(font.get());
    EXPECT_GE(map->getPageCount(), 2u);
    EXPECT_LE(map->getPageCount(), 4u);
    GlRecording recording;
    context.begin();
    context.drawText({0.0f, 100.0f}, many.c_str());
    context.end();
    EXPECT_EQ(recording.count("glTexSubImage2D"), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dShapedText, ALabelCutsBetweenCharactersNeverInsideOne) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    const std::string text = "e\xCC\x81"
                             "e\xCC\x81"
                             "e\xCC\x81"
                             "e\xCC\x81"
                             "e\xCC\x81";
    const float letter = advanceOf(*font, 'e');
    for (float width : {letter * 2.5f, letter * 3.2f}) {
        Label label({0.0f, 0.0f, width, 40.0f}, text.c_str());
        label.setFont(font.get());
        const std::string shown = label.getShown();
        EXPECT_EQ(shown.size() % 3, 0u) << shown;
        EXPECT_EQ(text.compare(0, shown.size(), shown), 0);
        label.setOverflow(Label::Ellipsis);
        const std::string dotted = label.getShown();
        ASSERT_GE(dotted.size(), 1u);
        EXPECT_EQ(dotted.find('.') % 3, 0u) << dotted;
    }
}

TEST_F(Gui3dShapedText, ATextFieldShowsLettersBeyondLatin1AndPutsTheCaretAfterAMark) {
    FontPointer font = installed("DejaVu Sans", dejavu);
    if (!font) {
        return;
    }
    auto* cyrillic = add(new TextField({10.0f, 10.0f, 200.0f, 40.0f}));
    auto* questions = add(new TextField({10.0f, 70.0f, 200.0f, 40.0f}));
    for (TextField* field : {cyrillic, questions}) {
        field->setFont(font.get());
    }
    cyrillic->setText("\xD0\x96\xD0\xAF");
    questions->setText("??");
    show();
    EXPECT_NE(band(10, 49), band(70, 109));

    // A mark adds nothing to its base's advance: the next letter's caret stands after both,
    // kerned to the base within a pixel.
    cyrillic->setText("e\xCC\x81x");
    EXPECT_NEAR(cyrillic->caretX(3) - cyrillic->caretX(0), advanceOf(*font, 'e'), 1.0f);
    EXPECT_GT(cyrillic->caretX(4), cyrillic->caretX(3));
}

// Fonts are shared between threads, each window's loop measuring with them: one font's
// lines are shaped and measured from several threads at once.
TEST(Gui3dShapedTextThreads, ThreadsMeasureWithOneFontAtOnce) {
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    FontPointer font(freetype::FontFactory::loadFont(
        request, freetype::testing::demoFont("Larson.ttf").string().c_str()));
    const std::vector<std::string> texts = {"AV To", "caf\xC3\xA9 e\xCC\x81",
                                            "\xD0\x9F\xD1\x80\xD0\xB8", "abcABC123456789"};
    std::vector<float> alone;
    for (const std::string& text : texts) {
        alone.push_back(FontMetrics(font.get()).advance(text.c_str()));
    }
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            FontMetrics metrics(font.get());
            std::string shown;
            for (int round = 0; round < 200; ++round) {
                const std::size_t n = std::size_t(t + round) % texts.size();
                const std::string varied = texts[n] + std::to_string(round % 7);
                metrics.fit(varied.c_str(), 100.0f, true, shown);
                if (metrics.advance(texts[n].c_str()) != alone[n]) {
                    ++mismatches[std::size_t(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
} // namespace korvel::gui3d
