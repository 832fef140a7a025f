/*
 * Checks that a byte reader turns text into code points with the right start offsets, and that
 * encodeUtf8 is its inverse for scalar values. Table-driven cases pass through readAll, which
 * drains a reader and records each offset and character for comparison with the expected lists.
 * The remaining tests cover Latin-1, reading at the end, and encoding, mostly by driving the
 * reader or encoder directly.
 */
#include "korvel/types/Utf8Reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvel::types {
namespace {

constexpr char32_t bad = replacementCharacter;

struct Read {
    // Parallel to offsets: entry i was read starting at byte offsets[i].
    std::vector<char32_t> characters;
    std::vector<std::size_t> offsets;
};

// Reads from a heap copy of exactly the text's size, so a read past its end is caught
// under AddressSanitizer.
Read readAll(const std::string& text, TextEncoding encoding = TextEncoding::Utf8) {
    std::vector<char> bytes(text.begin(), text.end());
    Utf8Reader reader(bytes.data(), bytes.size(), encoding);
    Read read;
    while (!reader.atEnd()) {
        // The offset must be taken before next() advances, so it marks where the character starts.
        read.offsets.push_back(reader.offset());
        read.characters.push_back(reader.next());
    }
    // Catches a reader that stops short of the end or steps beyond it, as a truncated last
    // sequence might cause.
    EXPECT_EQ(reader.offset(), text.size());
    return read;
}

struct DecodeCase {
    const char* name;
    // A literal converts only up to its first NUL, so input containing one needs an explicit
    // length.
    std::string bytes;
    std::vector<char32_t> characters;
    std::vector<std::size_t> offsets;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in place of the
// struct's contents.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesCharactersAtTheirOffsets) {
    const DecodeCase& c = GetParam();
    Read read = readAll(c.bytes);
    EXPECT_EQ(read.characters, c.characters);
    EXPECT_EQ(read.offsets, c.offsets);
}

// An ill-formed sequence yields one replacement for the longest prefix that could still have
// become valid, and reading resumes at the byte that broke it. F0 9F C3 A9 thus gives a
// replacement at 0 and 0xE9 at 2. In E0 80 AF, 80 cannot follow E0, so all three bytes are
// replaced singly. Names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(
        DecodeCase{"Empty", "", {}, {}}, DecodeCase{"Ascii", "Ab", {U'A', U'b'}, {0, 1}},
        DecodeCase{"Nul", std::string("a\0b", 3), {U'a', 0, U'b'}, {0, 1, 2}},
        DecodeCase{"TwoBytes", "caf\xC3\xA9", {U'c', U'a', U'f', 0xE9}, {0, 1, 2, 3}},
        DecodeCase{"ThreeBytes", "\xE2\x82\xAC!", {0x20AC, U'!'}, {0, 3}},
        DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}, {0}},
        DecodeCase{"Boundaries",
                   "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80"
                   "\xF4\x8F\xBF\xBF",
                   {0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0x10000, 0x10FFFF},
                   {0, 2, 4, 7, 10, 13, 17}},
        DecodeCase{"StrayContinuation", "\x80\xBF", {bad, bad}, {0, 1}},
        DecodeCase{"NoSuchLead", "\xC0\xC1\xF5\xFF", {bad, bad, bad, bad}, {0, 1, 2, 3}},
        DecodeCase{"TruncatedAtEnd", "a\xC3", {U'a', bad}, {0, 1}},
        DecodeCase{"TruncatedThree", "\xE2\x82", {bad}, {0}},
        DecodeCase{"TruncatedFour", "\xF0\x9F\x98", {bad}, {0}},
        DecodeCase{"CutByAscii",
                   "\xE2\x82"
                   "A",
                   {bad, U'A'},
                   {0, 2}},
        DecodeCase{"CutByLead", "\xF0\x9F\xC3\xA9", {bad, 0xE9}, {0, 2}},
        DecodeCase{"OverlongTwo", "\xC0\xAF", {bad, bad}, {0, 1}},
        DecodeCase{"OverlongThree", "\xE0\x80\xAF", {bad, bad, bad}, {0, 1, 2}},
        DecodeCase{"OverlongFour", "\xF0\x80\x80\xAF", {bad, bad, bad, bad}, {0, 1, 2, 3}},
        DecodeCase{"Surrogate", "\xED\xA0\x80", {bad, bad, bad}, {0, 1, 2}},
        DecodeCase{"AboveLast", "\xF4\x90\x80\x80", {bad, bad, bad, bad}, {0, 1, 2, 3}},
        // The example of maximal subparts from the Unicode standard's chapter 3.
        DecodeCase{"MaximalSubparts",
                   "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   {U'a', bad, bad, bad, U'b', bad, U'c', bad, bad, U'd'},
                   {0, 1, 4, 6, 7, 8, 9, 10, 11, 12}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(Utf8Reader, Latin1ReadsEveryByteAsItsOwnCharacter) {
    // C3 A9 would be one character in UTF-8 and 80 or FF an error; here each byte maps to the
    // equal code point.
    Read read = readAll("caf\xC3\xA9\x80\xFF", TextEncoding::Latin1);
    EXPECT_EQ(read.characters, (std::vector<char32_t>{U'c', U'a', U'f', 0xC3, 0xA9, 0x80, 0xFF}));
    EXPECT_EQ(read.offsets, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Utf8Reader, ReadingAtTheEndGivesReplacementAndStays) {
    Utf8Reader reader("a", 1);
    EXPECT_EQ(reader.next(), U'a');
    // The length of 1 excludes the literal's terminator, so a result of 0 here would mean the
    // reader overran its input.
    EXPECT_EQ(reader.next(), bad);
    EXPECT_EQ(reader.offset(), 1u);
    EXPECT_TRUE(reader.atEnd());
}

// Every scalar value survives encoding and reading back, in the shortest form.
TEST(Utf8Reader, EveryScalarValueRoundTrips) {
    for (char32_t value = 0; value <= 0x10FFFF; ++value) {
        // Surrogates are not scalar values and encode as the replacement character, so they cannot
        // round-trip.
        if (value >= 0xD800 && value <= 0xDFFF) {
            continue;
        }
        char bytes[4];
        const std::size_t length = encodeUtf8(value, bytes);
        const std::size_t expected = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        // ASSERT ends the test at the first mismatch, which avoids a flood of failures from over a
        // million values.
        ASSERT_EQ(length, expected) << std::hex << std::uint32_t(value);
        Utf8Reader reader(bytes, length);
        ASSERT_EQ(reader.next(), value) << std::hex << std::uint32_t(value);
        ASSERT_TRUE(reader.atEnd()) << std::hex << std::uint32_t(value);
    }
}

TEST(Utf8Reader, EncodingRefusesWhatIsNoScalarValue) {
    for (char32_t value : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        char bytes[4];
        // The length must be asserted first, because the next line reads three bytes that a
        // shorter result would leave unset.
        ASSERT_EQ(encodeUtf8(value, bytes), 3u);
        EXPECT_EQ(std::string(bytes, 3), "\xEF\xBF\xBD");
    }
}

} // namespace
} // namespace korvel::types
