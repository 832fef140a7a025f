/*
 * Checks the text conversions between UTF-8, UTF-16, ISO 8859-1 and code points, and between the
 * two kinds of line end. Input and expected output are spelled as bytes, so the results do not
 * depend on the encoding of the source. Broken input is never an error here: it turns into U+FFFD,
 * or into a question mark where Latin-1 lacks the character.
 */
#include "window/TextEncoding.h"

#include <gtest/gtest.h>

namespace korvel::platform {
namespace {

TEST(TextEncoding, CleaningKeepsValidTextAndReplacesEachBrokenSequence) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), "ab"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\x80z", "\xEF\xBF\xBDz"},
        // Overlong forms, a surrogate and a value past U+10FFFF.
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A sequence cut short counts once, and what follows it stays.
        {"\xE2\x82z", "\xEF\xBF\xBDz"},
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanUtf8(c.in), c.out) << testing::PrintToString(c.in);
    }
    EXPECT_EQ(codePointsOf("a\xC3\xA9\xFF"), (std::u32string{U'a', 0xE9, 0xFFFD}));
}

TEST(TextEncoding, UnicodeAndIsoLatin1RoundTrip) {
    // The literal is split because a hex escape would otherwise take the following e as another
    // digit.
    std::string text = "Gr\xC3\xBC\xC3\x9F"
                       "e \xF0\x9F\x98\x80";
    EXPECT_EQ(utf16FromUtf8(text), u"Gr\u00FC\u00DFe \U0001F600");
    EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(text)), text);
    // Each surrogate without its partner becomes one U+FFFD, and the z between them stays.
    EXPECT_EQ(utf8FromUtf16(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(latin1FromUtf8(text), "Gr\xFC\xDF"
                                    "e ?");
    EXPECT_EQ(utf8FromLatin1(std::string("Gr\xFC\0", 4)), "Gr\xC3\xBC");
}

TEST(TextEncoding, LineEndsConvertBetweenWindowsAndX) {
    // A line end that already is CR LF is not doubled, and a lone CR is left alone in both
    // directions.
    EXPECT_EQ(withCrLf("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\rd\r\n");
    EXPECT_EQ(withoutCrLf("a\r\nb\rc\n\r\n"), "a\nb\rc\n\n");
}

} // namespace
} // namespace korvel::platform
