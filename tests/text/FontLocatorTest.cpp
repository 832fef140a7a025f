/*
 * Checks how a FontLocator turns a family and style into a file and face index, and how a Face
 * opens that result. Tests that need a real font first open it through the fixture and return at
 * once when that has skipped or failed the test. The found path and index then go into a Face,
 * whose glyphs and names show that the right face was reached. The other tests cover errors: an
 * unknown family, a configuration without fonts, files that are no font and an index the file
 * lacks.
 */
#include "korvel/text/FontLocator.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/text/Face.h"

#include "InstalledFonts.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korvel::text::testing {
namespace {

using FontLocatorTest = InstalledFontsTest;

// Drops the folder, which can differ between systems, so that the cases compare the file name
// alone.
std::string fileName(const FontLocator::Location& location) {
    return std::filesystem::path(location.path.c_str()).filename().string();
}

// The family and style asked for, then the file and style the locator must report. foundStyle is
// the font's own style name: a request for "regular", or for no style, is answered with "Book".
struct NameCase {
    const char* family;
    const char* style;
    const char* file;
    const char* foundStyle;
};

TEST_F(FontLocatorTest, FindsFacesByFamilyAndStyle) {
    if (!open("DejaVu Sans", dejavu)) {
        return;
    }
    // Case and spaces do not matter, and a style the family lacks gives its nearest face.
    const NameCase cases[] = {
        {"DejaVu Sans", "Book", "DejaVuSans.ttf", "Book"},
        {"dejavusans", "bold", "DejaVuSans-Bold.ttf", "Bold"},
        {"DEJAVU SANS", "Bold Oblique", "DejaVuSans-BoldOblique.ttf", "Bold Oblique"},
        {"DejaVu Sans", "regular", "DejaVuSans.ttf", "Book"},
        {"DejaVu Sans", "", "DejaVuSans.ttf", "Book"},
    };
    for (const NameCase& c : cases) {
        FontLocator::Location found = locator->locate(c.family, c.style);
        EXPECT_EQ(fileName(found), c.file) << c.family << " / " << c.style;
        EXPECT_STREQ(found.family.c_str(), "DejaVu Sans") << c.family << " / " << c.style;
        EXPECT_STREQ(found.style.c_str(), c.foundStyle) << c.family << " / " << c.style;
    }
}

TEST_F(FontLocatorTest, GenericFamiliesGiveTheConfiguredFace) {
    if (!open("DejaVu Sans Mono", dejavu)) {
        return;
    }
    // monospace is a generic name that the configuration maps to a real family, so the test does
    // not fix which face answers, only that it opens and has an M.
    FontLocator::Location found = locator->locate("monospace", "");
    Face face(found.path.c_str(), found.index, 16.0f);
    EXPECT_TRUE(face.hasGlyph(U'M'));
    EXPECT_NO_THROW(locator->locate("sans-serif", "Bold"));
}

TEST_F(FontLocatorTest, AFamilyNothingHasIsAnErrorNamingIt) {
    for (const char* style : {"", "Bold"}) {
        try {
            locator->locate("Korvel No Such Family", style);
            ADD_FAILURE() << "an unknown family was found";
        } catch (const freetype::NoMatchException& error) {
            std::string message = error.toString().c_str();
            EXPECT_NE(message.find("\"Korvel No Such Family\""), std::string::npos) << message;
            // The style belongs in the message only when one was asked for: "Bold" must be absent
            // for the empty style and present for the second request.
            EXPECT_EQ(message.find("Bold") != std::string::npos, *style != '\0') << message;
        }
    }
    EXPECT_THROW(locator->locate("", ""), freetype::FreetypeException);
}

// Noto's CJK fonts are collections: each language's face has its own index in one file.
TEST_F(FontLocatorTest, FacesOfACollectionCarryTheirIndex) {
    if (!open("Noto Sans CJK SC", notoCjk)) {
        return;
    }
    // Were the index lost, all three requests would open the same face of the shared file, and at
    // least two of the family names would be wrong.
    for (const char* family : {"Noto Sans CJK JP", "Noto Sans CJK SC", "Noto Sans CJK TC"}) {
        FontLocator::Location found = locator->locate(family, "Regular");
        Face face(found.path.c_str(), found.index, 16.0f);
        EXPECT_STREQ(face.getFamily().c_str(), family);
    }
}

TEST_F(FontLocatorTest, FallbackFindsAFaceThatHasTheCharacter) {
    if (!open("DejaVu Sans", dejavu) || !open("Noto Sans CJK SC", notoCjk)) {
        return;
    }
    // A Han, a Hiragana, a Hangul and a Cyrillic character. The answer is checked by opening the
    // face and asking for the glyph, so any installed font that has it will do.
    for (char32_t character : {U'\u4E2D', U'\u3042', U'\uAC00', U'\u0416'}) {
        FontLocator::Location found;
        ASSERT_TRUE(locator->locateFallback(character, "DejaVu Sans", "Book", found))
            << std::hex << static_cast<unsigned>(character);
        Face face(found.path.c_str(), found.index, 16.0f);
        EXPECT_TRUE(face.hasGlyph(character)) << found.path.c_str();
    }
    // The last private-use character of the last plane is in none of them.
    FontLocator::Location found;
    EXPECT_FALSE(locator->locateFallback(U'\U0010FFFD', "DejaVu Sans", "Book", found));
}

// fontconfig's own setting names the configuration to load, in place of the system's or the
// built-in one: here one with no font folder.
TEST_F(FontLocatorTest, FontconfigFileNamesTheConfigurationToLoad) {
    if (!open("DejaVu Sans", dejavu)) {
        return;
    }
    korvel::testing::TemporaryDirectory directory;
    const std::string file =
        directory.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                          directory.string() + "</cachedir></fontconfig>\n");
    // Must be set before the next line constructs a locator. The fixture's own locator was
    // constructed before the test body ran, so it cannot show the effect.
    korvel::testing::ScopedEnvironment setting("FONTCONFIG_FILE", file);
    FontLocator configured;
    // The fixture's locator has just found this family, so the lack of a match here comes from the
    // configuration.
    EXPECT_THROW(configured.locate("DejaVu Sans", ""), freetype::NoMatchException);
    FontLocator::Location found;
    EXPECT_FALSE(configured.locateFallback(U'A', "sans-serif", "", found));
}

TEST(Face, FilesThatAreNoFontAreRefusedNamingThem) {
    korvel::testing::TemporaryDirectory directory;
    const std::filesystem::path text = directory / "notes.ttf";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a Face reads it.
    std::ofstream(text) << "not a font";
    struct Case {
        std::string path;
        int index;
        const char* reason;
    };
    const Case cases[] = {
        {(directory / "absent.ttf").string(), 0, "cannot open the font file"},
        {text.string(), 0, "is no font file"},
    };
    for (const Case& c : cases) {
        try {
            Face face(c.path.c_str(), c.index, 16.0f);
            ADD_FAILURE() << c.path << " opened";
        } catch (const freetype::FreetypeException& error) {
            std::string message = error.toString().c_str();
            EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST_F(FontLocatorTest, AFaceIndexBeyondTheFileIsRefused) {
    if (!open("DejaVu Sans", dejavu)) {
        return;
    }
    FontLocator::Location found = locator->locate("DejaVu Sans", "");
    try {
        Face face(found.path.c_str(), 7, 16.0f);
        ADD_FAILURE() << "face 7 of a single-face file opened";
    } catch (const freetype::FreetypeException& error) {
        EXPECT_NE(std::string(error.toString().c_str()).find("has no face 7"), std::string::npos)
            << error.toString().c_str();
    }
    // Index 0 of the same path opens, which shows that the index alone caused the refusal.
    Face face(found.path.c_str(), 0, 16.0f);
    EXPECT_STREQ(face.getName().c_str(), "DejaVu Sans Book");
}

} // namespace
} // namespace korvel::text::testing
