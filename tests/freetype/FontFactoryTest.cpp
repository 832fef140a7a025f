/*
 * Exercises the font index from scanning a folder to loading the chosen face, using real fonts
 * copied, damaged or renamed in temporary directories. A scan fills two lists, the fonts found and
 * the files skipped with their reasons; getFont() then picks an entry by family and style and
 * reads its file at that moment. Since names alone could hide a wrong choice, the tests also
 * compare glyphs, through sameFont() for whole fonts and glyphPixels() for a single letter.
 */
#include "FontFiles.h"
#include "TestEnvironment.h"

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/io/IOException.h"
#include "korvel/io/SystemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvel::freetype {
namespace {

using testing::demoFont;
using testing::FontPointer;
using testing::readBytes;
using testing::renamed;
using testing::TemporaryDirectory;
using testing::writeBytes;

const char* const demoFonts[] = {"AccidentalPresidency.otf", "Larson.ttf", "Acquaintance.otf",
                                 "JFJungleRock.otf", "Lantern.ttf"};

FontPointer load(const std::filesystem::path& path, const Descriptor& request = Descriptor()) {
    return testing::load(path, request);
}

// Compares the atlas sizes and then the raw bytes of each glyph record. The atlas pixels are not
// looked at, so this suits telling apart different fonts loaded with the same request.
bool sameFont(const Font& a, const Font& b) {
    if (a.getAtlas().getWidth() != b.getAtlas().getWidth() ||
        a.getAtlas().getHeight() != b.getAtlas().getHeight()) {
        return false;
    }
    for (int code = 0; code < Font::codeCount; ++code) {
        if (std::memcmp(&a.getGlyph(code), &b.getGlyph(code), sizeof(Font::Glyph)) != 0) {
            return false;
        }
    }
    return true;
}

// A glyph's size and coverage bytes, row by row.
std::vector<std::uint8_t> glyphPixels(Font& font, unsigned char code) {
    const Font::Glyph& glyph = font.getGlyph(code);
    graphics::Image& atlas = font.getAtlas();
    const std::uint8_t* pixels = atlas.lock();
    // The size comes first so that equal bytes in another shape still differ: without it, a blank
    // 2 x 3 glyph would equal a blank 3 x 2 one.
    std::vector<std::uint8_t> result = {std::uint8_t(glyph.width), std::uint8_t(glyph.height)};
    for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
        // The atlas has one byte per pixel here, so a row starts at y times the row length, plus
        // the glyph's x. The row length comes from the image and may exceed its width.
        const std::uint8_t* row = pixels + std::size_t(y) * atlas.getRowBytes() + glyph.x;
        result.insert(result.end(), row, row + glyph.width);
    }
    // The bytes have been copied into `result` by now, so nothing uses the pointer after the
    // unlock.
    atlas.unlock();
    return result;
}

TEST(FontFactory, IndexesTheDemonstrationFontsAndNothingElse) {
    FontFactory factory;
    factory.scanDirectory(demoFont("").parent_path().string().c_str());
    // The factory is expected to add the closing backslash, as the path given to the scan has
    // none.
    std::string directory = demoFont("").parent_path().string() + "\\";
    EXPECT_STREQ(factory.getDirectory().c_str(), directory.c_str());
    // Listing order is by name; the licence texts are no fonts.
    const char* expected[][3] = {
        {"AccidentalPresidency.otf", "accidental presidency", "regular"},
        {"Acquaintance.otf", "acquaintance", "regular"},
        {"JFJungleRock.otf", "jfjunglerock", "regular"},
        {"Lantern.ttf", "lantern", "regular"},
        {"Larson.ttf", "larson", "regular"},
    };
    // Fatal, because the loop below uses the same index for the list and for `expected`.
    ASSERT_EQ(factory.getFonts().count(), std::size(expected));
    for (std::uint32_t i = 0; i < factory.getFonts().count(); ++i) {
        const FontFactory::FontInfo& info = factory.getFonts()[i];
        EXPECT_EQ(std::string(info.path.c_str()), directory + expected[i][0]);
        // The index holds family and style in lower case, although the files spell them otherwise.
        EXPECT_STREQ(info.family.c_str(), expected[i][1]);
        EXPECT_STREQ(info.style.c_str(), expected[i][2]);
    }
}

TEST(FontFactory, EachDemonstrationFamilyFindsItsOwnFaceAtTheRequestedSize) {
    TemporaryDirectory directory;
    for (const char* font : demoFonts) {
        // Copying the five fonts leaves the licence texts behind, so the index holds nothing but
        // candidates.
        std::filesystem::copy_file(demoFont(font), directory / font);
    }
    FontFactory factory;
    factory.scanDirectory(directory.string().c_str());
    // Each family is a face of its own: no two draw the same "a".
    std::set<std::vector<std::uint8_t>> lettersA;
    for (const char* family :
         {"Accidental Presidency", "Larson", "Acquaintance", "JFJungleRock", "Lantern"}) {
        Descriptor request;
        request.family = family;
        request.size = {32.0f, 32.0f};
        FontPointer font(factory.getFont(request));
        // The loaded font reports the names as its file spells them, unlike the lower-case index.
        EXPECT_STREQ(font->getDescriptor().family.c_str(), family);
        EXPECT_STREQ(font->getDescriptor().style.c_str(), "Regular");
        EXPECT_EQ(font->getDescriptor().size.height, 32.0f);
        EXPECT_EQ(std::string(font->getName().c_str()), std::string(family) + " Regular");
        lettersA.insert(glyphPixels(*font, 'a'));
    }
    // A set drops repeats, so five entries mean five different drawings of the letter. If two
    // families led to the same file, there would be fewer.
    EXPECT_EQ(lettersA.size(), std::size(demoFonts));
}

// The demonstration's way: a factory made without a directory indexes the working one.
TEST(FontFactory, ADefaultFactoryIndexesTheWorkingDirectory) {
    TemporaryDirectory directory;
    std::filesystem::copy_file(demoFont("Lantern.ttf"), directory / "Lantern.ttf");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory is a setting of the whole process, so it is changed just for the
    // constructor, which does the scan. It is put back before the assertions, since a failing one
    // would return and leave it changed.
    std::filesystem::current_path(directory.string());
    FontFactory factory;
    std::filesystem::current_path(previous);
    ASSERT_EQ(factory.getFonts().count(), 1u);
    // The indexed path is relative, so it leads to the file only from the directory that was
    // current during the scan.
    EXPECT_STREQ(factory.getFonts()[0].path.c_str(), ".\\Lantern.ttf");
    EXPECT_STREQ(factory.getFonts()[0].family.c_str(), "lantern");
}

TEST(FontFactory, SkipsSubdirectoriesAndFilesThatAreNoFonts) {
    TemporaryDirectory directory;
    std::string larson = readBytes(demoFont("Larson.ttf"));
    std::filesystem::create_directory(directory / "fonts");
    writeBytes(directory / "fonts" / "Nested.ttf", larson);
    writeBytes(directory / "empty.ttf", "");
    writeBytes(directory / "notes.txt", "abcABC123456789\n");
    // The first 100 bytes of a real font: a plausible start with the rest missing.
    writeBytes(directory / "truncated.ttf", larson.substr(0, 100));
    // The PNG signature followed by zeros, under a font's extension, shows that the name does not
    // make a file a font.
    std::string png = "\x89PNG\r\n\x1a\n" + std::string(64, '\0');
    writeBytes(directory / "picture.ttf", png);
    std::string noise(4096, '\0');
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    writeBytes(directory / "noise.otf", noise);
    // The one real font has no font extension and sorts last, so the scan must judge by content
    // and keep going after each bad file.
    writeBytes(directory / "z-real-font.bin", larson);

    FontFactory factory;
    factory.scanDirectory(directory.string().c_str());
    ASSERT_EQ(factory.getFonts().count(), 1u);
    EXPECT_STREQ(factory.getFonts()[0].family.c_str(), "larson");
    EXPECT_EQ(std::string(factory.getFonts()[0].path.c_str()),
              directory.string() + "\\z-real-font.bin");
    // addFont() reports an unusable file by returning false, not by throwing, and leaves the index
    // as it was.
    EXPECT_FALSE(factory.addFont((directory / "noise.otf").string().c_str()));
    EXPECT_FALSE(factory.addFont((directory / "missing.ttf").string().c_str()));
    EXPECT_FALSE(factory.addFont((directory / "fonts").string().c_str()));
    EXPECT_EQ(factory.getFonts().count(), 1u);

    // Each file left out is listed with the reason, in the order met; a sub-directory is no
    // file and is passed over without a word when scanning.
    const std::string notAFont = "FreeType cannot read a font from the file";
    // The files added one by one are named as the test joined them.
    const std::string joined(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // Five entries from the scan in name order, then three from the addFont() calls in the order
    // they were made. A folder is skipped silently by a scan but listed when it is added by name.
    const std::pair<std::string, std::string> expected[] = {
        {"\\empty.ttf", notAFont},
        {"\\noise.otf", notAFont},
        {"\\notes.txt", notAFont},
        {"\\picture.ttf", notAFont},
        {"\\truncated.ttf", notAFont},
        {joined + "noise.otf", notAFont},
        {joined + "missing.ttf", "The system cannot find the file specified."},
        {joined + "fonts", "Access is denied."},
    };
    ASSERT_EQ(factory.getSkipped().count(), std::size(expected));
    for (std::uint32_t i = 0; i < factory.getSkipped().count(); ++i) {
        const FontFactory::SkippedFile& file = factory.getSkipped()[i];
        EXPECT_EQ(std::string(file.path.c_str()), directory.string() + expected[i].first);
        // FreeType's message is compared on both systems; the texts that come from the system are
        // compared outside Wine only.
        if (!korvel::testing::underWine || expected[i].second == notAFont) {
            // Wine's texts of system errors are its own ("Access denied.").
            EXPECT_EQ(std::string(file.reason.c_str()), expected[i].second);
        }
    }
    factory.scanDirectory(directory.string().c_str());
    // A new scan starts the list afresh: the three files added by hand are gone, and 8 entries
    // become 5.
    EXPECT_EQ(factory.getSkipped().count(), 5u);
}

TEST(FontFactory, AnEmptyIndexGivesNoMatchException) {
    TemporaryDirectory directory;
    writeBytes(directory / "readme.txt", "no fonts here");
    FontFactory factory;
    factory.scanDirectory(directory.string().c_str());
    EXPECT_EQ(factory.getFonts().count(), 0u);
    try {
        factory.getFont(Descriptor());
        // Reached only if getFont() returned, so a missing exception counts as a failure too.
        FAIL() << "no exception";
    } catch (const NoMatchException& error) {
        EXPECT_STREQ(error.toString().c_str(), "there is no font file to choose from");
    }
}

TEST(FontFactory, ScanningAgainReplacesTheIndex) {
    TemporaryDirectory first;
    TemporaryDirectory second;
    std::filesystem::copy_file(demoFont("Larson.ttf"), first / "Larson.ttf");
    FontFactory factory;
    factory.scanDirectory(first.string().c_str());
    ASSERT_EQ(factory.getFonts().count(), 1u);
    // The path already ends in a backslash, and the check below shows that no second one is added.
    factory.scanDirectory((second.string() + "\\").c_str());
    EXPECT_EQ(std::string(factory.getDirectory().c_str()), second.string() + "\\");
    // The new folder is empty, so an entry left from the first scan would show up here.
    EXPECT_EQ(factory.getFonts().count(), 0u);
}

TEST(FontFactory, ChangesAfterTheScanShowWhenTheFontIsLoaded) {
    TemporaryDirectory directory;
    std::filesystem::copy_file(demoFont("Larson.ttf"), directory / "a.ttf");
    std::filesystem::copy_file(demoFont("Lantern.ttf"), directory / "b.ttf");
    FontFactory factory;
    factory.scanDirectory(directory.string().c_str());
    Descriptor larson;
    larson.family = "Larson";
    Descriptor lantern;
    lantern.family = "Lantern";

    std::filesystem::remove(directory / "a.ttf");
    // The index still lists the deleted file, and getFont() picks it and fails on opening it. It
    // does not fall back to the other font.
    EXPECT_THROW(factory.getFont(larson), io::FileNotFoundException);
    // This file exists but its content has changed since the scan, so the error comes from
    // FreeType and not from opening the file.
    writeBytes(directory / "b.ttf", "no longer a font");
    try {
        factory.getFont(lantern);
        FAIL() << "no exception";
    } catch (const FreetypeException& error) {
        EXPECT_STREQ(error.getName().c_str(), "FreetypeException");
        EXPECT_STREQ(error.toString().c_str(), "FreeType cannot read a font from the file");
    }
}

// Files named in listing order, each a renamed copy of one of two different real fonts so
// that the chosen file shows in the loaded glyphs.
struct IndexedFile {
    // The demonstration font that supplies the glyphs; `family` and `style` are the names written
    // into its copy.
    const char* source;
    const char* family;
    const char* style;
};

// A request and the files it chooses from. `expected` is an index into `files`, and `name` becomes
// part of the test's name, so it must be made of letters and digits.
struct MatchCase {
    const char* name;
    std::vector<IndexedFile> files;
    const char* family;
    const char* style;
    std::size_t expected;
};

// GoogleTest finds this overload through the namespace of MatchCase and prints the case's name
// instead of its raw bytes.
void PrintTo(const MatchCase& match, std::ostream* out) {
    *out << match.name;
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, PicksTheBestScoringLaterFile) {
    const MatchCase& match = GetParam();
    TemporaryDirectory directory;
    std::vector<std::filesystem::path> paths;
    for (std::size_t i = 0; i < match.files.size(); ++i) {
        const IndexedFile& file = match.files[i];
        // The names a.ttf, b.ttf and so on make the listing order equal the order in `files`,
        // which the tie rules depend on. The scheme holds for up to 26 files.
        paths.push_back(directory / (std::string(1, char('a' + i)) + ".ttf"));
        writeBytes(paths.back(),
                   renamed(readBytes(demoFont(file.source)), file.family, file.style));
    }
    FontFactory factory;
    factory.scanDirectory(directory.string().c_str());
    // If a renamed copy were not accepted as a font, the positions would shift and the case would
    // test something else.
    ASSERT_EQ(factory.getFonts().count(), match.files.size());

    Descriptor request;
    request.family = match.family;
    request.style = match.style;
    request.size = {20.0f, 20.0f};
    FontPointer chosen(factory.getFont(request));
    const IndexedFile& expected = match.files[match.expected];
    EXPECT_STREQ(chosen->getDescriptor().family.c_str(), expected.family);
    EXPECT_STREQ(chosen->getDescriptor().style.c_str(), expected.style);
    // The expected file is loaded directly, with the same request, so that both fonts have the
    // same size and can be compared glyph by glyph.
    EXPECT_TRUE(sameFont(*chosen, *load(paths[match.expected], request)));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Copies of the same source have the same glyphs whatever they are named, so only files
        // made from the other font can be required to differ.
        if (std::strcmp(match.files[i].source, expected.source) != 0) {
            EXPECT_FALSE(sameFont(*chosen, *load(paths[i], request))) << "file " << i;
        }
    }
}

// The cases fix the ranking: a family match outweighs a style match, both together beat either,
// and equal scores go to the later file. For "Four" and "regular", files 0 and 1 match by style
// alone and file 2 matches by nothing, so file 1 wins. When nothing matches, all files tie and the
// last is taken.
INSTANTIATE_TEST_SUITE_P(
    FontFactory, Matching,
    ::testing::Values(
        MatchCase{"ExactBeatsFamilyAndStyle",
                  {{"Larson.ttf", "Larson", "Bold"},
                   {"Lantern.ttf", "Larson", "Regular"},
                   {"Larson.ttf", "Other", "Regular"}},
                  "Larson",
                  "regular",
                  1},
        MatchCase{"FamilyBeatsStyleWhenFirst",
                  {{"Lantern.ttf", "Larson", "Bold"}, {"Larson.ttf", "Other", "Regular"}},
                  "Larson",
                  "regular",
                  0},
        MatchCase{"FamilyBeatsStyleWhenLast",
                  {{"Larson.ttf", "Other", "Regular"}, {"Lantern.ttf", "Larson", "Bold"}},
                  "Larson",
                  "regular",
                  1},
        MatchCase{"CaseIsIgnored",
                  {{"Larson.ttf", "LANTERN", "ReGuLaR"}, {"Lantern.ttf", "Lantern", "Bold"}},
                  "Lantern",
                  "regular",
                  0},
        MatchCase{"TieGoesToTheLaterFile",
                  {{"Lantern.ttf", "Same", "Regular"}, {"Larson.ttf", "Same", "Regular"}},
                  "same",
                  "REGULAR",
                  1},
        MatchCase{"TieGoesToTheLaterFileWhicheverFontItIs",
                  {{"Larson.ttf", "Same", "Regular"}, {"Lantern.ttf", "Same", "Regular"}},
                  "Same",
                  "regular",
                  1},
        MatchCase{"NoMatchTakesTheLastFile",
                  {{"Lantern.ttf", "One", "Bold"}, {"Larson.ttf", "Two", "Italic"}},
                  "Three",
                  "regular",
                  1},
        MatchCase{"StyleAloneTakesTheLastFileWithThatStyle",
                  {{"Lantern.ttf", "One", "Regular"},
                   {"Larson.ttf", "Two", "Regular"},
                   {"Lantern.ttf", "Three", "Bold"}},
                  "Four",
                  "regular",
                  1}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

} // namespace
} // namespace korvel::freetype
