/*
 * Checks the storage, editing, comparison and limits of String. Text lives in a buffer whose
 * capacity includes the terminator: empty text has none, and a grown buffer is kept for shorter
 * text until the string is emptied. The tests watch capacity() and the address from c_str() to
 * tell a reused buffer from a new one. Some pass a string its own characters, where the source
 * must be read before its buffer is changed or freed.
 */
#include "korvel/types/String.h"
#include "korvel/object/Class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace korvel::types {
namespace {

String repeated(char c, std::size_t count) {
    return String(std::string(count, c).c_str());
}

// An empty string still hands out a readable ""; the null check comes first so that a null pointer
// fails the test instead of being read.
bool hasNoStorage(const String& s) {
    return s.capacity() == 0 && s.length() == 0 && s.c_str() != nullptr && *s.c_str() == '\0';
}

// The capacity is the first step above the length, which leaves room for the terminator. Steps are
// a quarter of the largest power of two not above the length, with 64 as the least capacity: for
// 100 that power is 64 and the step 16, so 101 bytes round up to 112, while 128 has steps of 32
// and gets 160.
struct CapacityCase {
    std::uint32_t length;
    std::uint32_t capacity;
};

class StringCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(StringCapacity, FollowsTheQuarterStepRule) {
    const CapacityCase c = GetParam();
    // The two figures from 2^28 up are checked by the rule alone, since building such texts takes
    // hundreds of megabytes.
    EXPECT_EQ(String::capacityFor(c.length), c.capacity);
    // Quarter steps stop short of 2^29, the longest text a string holds.
    if (c.length < (1u << 24)) {
        const String s = repeated('x', c.length);
        EXPECT_EQ(s.length(), c.length);
        EXPECT_EQ(s.capacity(), c.capacity);
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, StringCapacity,
                         ::testing::Values(CapacityCase{0, 0}, CapacityCase{1, 64},
                                           CapacityCase{63, 64}, CapacityCase{64, 80},
                                           CapacityCase{79, 80}, CapacityCase{80, 96},
                                           CapacityCase{100, 112}, CapacityCase{127, 128},
                                           CapacityCase{128, 160}, CapacityCase{1000, 1024},
                                           CapacityCase{1024, 1280},
                                           CapacityCase{(1u << 28), (1u << 28) + (1u << 26)},
                                           CapacityCase{(1u << 29) - 1, 1u << 29}));

TEST(StringConstruction, EmptyInputsGiveNoStorage) {
    EXPECT_TRUE(hasNoStorage(String()));
    EXPECT_TRUE(hasNoStorage(String("")));
    EXPECT_TRUE(hasNoStorage(String(nullptr)));
    EXPECT_TRUE(hasNoStorage(String(String())));
    EXPECT_TRUE(hasNoStorage(String() + ""));
    EXPECT_TRUE(hasNoStorage(String() + String()));
    EXPECT_TRUE(hasNoStorage(String().toLowerCase()));
}

TEST(StringConstruction, CopyHasItsOwnStorageSizedForItsLength) {
    String source = repeated('a', 200);
    source = "short";
    // 200 characters need 201 bytes, which round up to 224; the shorter text then stays in that
    // buffer.
    ASSERT_EQ(source.capacity(), 224u);
    auto* copy = new String(source);
    EXPECT_EQ(*copy, "short");
    EXPECT_EQ(copy->capacity(), 64u);
    EXPECT_NE(copy->c_str(), source.c_str());
    source = "changed";
    EXPECT_STREQ(copy->c_str(), "short");
    copy->release();
}

TEST(StringAssignment, ReusesTheBufferWhileTheTextFits) {
    String s("abc");
    const char* buffer = s.c_str();
    s = "0123456789";
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(s.capacity(), 64u);
    s = repeated('z', 70);
    EXPECT_EQ(s.capacity(), 80u);
    EXPECT_EQ(s.length(), 70u);
    s = "tiny";
    EXPECT_EQ(s.capacity(), 80u);
    EXPECT_STREQ(s.c_str(), "tiny");
}

TEST(StringAssignment, TextOfCapacityLengthNeedsNewStorage) {
    String s("abc");
    // A capacity of 64 holds 63 characters and the terminator, so 64 characters already need the
    // next step.
    s = repeated('q', 64);
    EXPECT_EQ(s.capacity(), 80u);
    EXPECT_EQ(s.c_str()[64], '\0');
}

TEST(StringAssignment, EmptyTextFreesTheStorage) {
    String s("some text");
    s = String();
    EXPECT_TRUE(hasNoStorage(s));
    s = "again";
    s = "";
    EXPECT_TRUE(hasNoStorage(s));
    s = "and again";
    s = nullptr;
    EXPECT_TRUE(hasNoStorage(s));
}

TEST(StringAssignment, FromItselfOrFromItsOwnCharacters) {
    String s("hello world");
    const String& alias = s;
    s = alias;
    EXPECT_EQ(s, "hello world");
    // The source lies in the buffer being written, so it must not be cleared or freed before
    // "world" has moved from offset 6 to the start.
    s = s.c_str() + 6;
    EXPECT_EQ(s, "world");
    EXPECT_EQ(s.length(), 5u);
}

TEST(StringAppend, ToAnEmptyStringGivesThatText) {
    String s;
    s.append("abc");
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.length(), 3u);
    EXPECT_EQ(s.capacity(), 64u);
    s.append("").append(nullptr);
    EXPECT_EQ(s, "abc");
}

TEST(StringAppend, ByteByByteKeepsTheTextTerminatedAndTheCapacityByRule) {
    String s;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const char byte[] = {static_cast<char>('a' + i % 26), '\0'};
        s.append(byte);
        expected += byte;
        ASSERT_EQ(s.length(), expected.size());
        ASSERT_EQ(s.c_str()[s.length()], '\0');
        ASSERT_EQ(s.c_str(), expected);
        // Once at 64, the capacity grows as the length reaches 64, 80, 96, 112, 128, 160 and 192,
        // each time because the terminator no longer fits.
        ASSERT_EQ(s.capacity(), String::capacityFor(s.length()));
    }
}

TEST(StringAppend, ItsOwnTextWithAndWithoutGrowing) {
    String s("abcd");
    // The first byte copied lands on the terminator of the source, so the length has to be taken
    // before copying.
    s.append(s.c_str());
    EXPECT_EQ(s, "abcdabcd");
    EXPECT_EQ(s.capacity(), 64u);

    String big = repeated('m', 60);
    // The last 10 characters make 70, which outgrows 64, so the old buffer must survive until they
    // are copied.
    big.append(big.c_str() + 50);
    EXPECT_EQ(big, repeated('m', 70));
    EXPECT_EQ(big.capacity(), 80u);
}

TEST(StringConcatenation, JoinsBothSides) {
    const String a("Object");
    const String b(":Handler");
    EXPECT_EQ(a + b, "Object:Handler");
    EXPECT_EQ(a + ":View", "Object:View");
    EXPECT_EQ(String() + "x", "x");
    EXPECT_EQ(a + String(), a);
    EXPECT_EQ(a + nullptr, a);

    const String joined = repeated('a', 60) + repeated('b', 40);
    EXPECT_EQ(joined.length(), 100u);
    EXPECT_EQ(joined.capacity(), 112u);
    EXPECT_EQ(joined.c_str()[59], 'a');
    EXPECT_EQ(joined.c_str()[60], 'b');
    EXPECT_EQ(joined.c_str()[100], '\0');
}

TEST(StringLowerCase, MapsOnlyTheCapitalLetters) {
    std::string everyByte;
    // Byte 0 is left out because it would end the text, so byte n sits at index n - 1. Values
    // above 127 are negative where char is signed and must pass through unchanged.
    for (int byte = 1; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    const String original(everyByte.c_str());
    const String lower = original.toLowerCase();
    ASSERT_EQ(lower.length(), 255u);
    for (int byte = 1; byte < 256; ++byte) {
        const char expected = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a')
                                                         : static_cast<char>(byte);
        EXPECT_EQ(lower.c_str()[byte - 1], expected) << "byte " << byte;
    }
    EXPECT_EQ(original, everyByte.c_str());
    EXPECT_EQ(String("DejaVu Sans Bold 12!").toLowerCase(), "dejavu sans bold 12!");
}

TEST(StringEquality, ComparesLengthAndBytes) {
    String once("had storage");
    once = "";
    EXPECT_TRUE(once == String());
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_FALSE(String("abc") == String("abd"));
    EXPECT_FALSE(String("abc") == String("abcd"));
    EXPECT_FALSE(String("abcd") == String("abc"));
    EXPECT_FALSE(String("") == String("a"));
    EXPECT_TRUE(String("abc") != "ABC");
}

TEST(StringObject, IsItsOwnNameAndText) {
    const String s("window title");
    EXPECT_EQ(s.getName(), "window title");
    EXPECT_EQ(s.toString(), "window title");
    EXPECT_EQ(s.getClassName(), "Object:String");
    EXPECT_EQ(s.getClass().getName(), "Object:String");
    EXPECT_TRUE(s.isValid());
}

// Texts of 2^29 bytes or more are refused before any storage is touched.
TEST(StringLimits, TooLongTextIsRefused) {
    const std::string longest((std::size_t{1} << 29) - 1, 'l');
    String half(longest.c_str() + (std::size_t{1} << 28));
    ASSERT_EQ(half.length(), (1u << 28) - 1);
    EXPECT_THROW(String(std::string(std::size_t{1} << 29, 'x').c_str()), std::length_error);
    // half holds 2^28 - 1 characters. From this offset 2^28 + 1 more follow, which makes 2^29 and
    // is refused; one character fewer, as in the last append, gives the longest allowed text of
    // 2^29 - 1.
    EXPECT_THROW(half.append(longest.c_str() + (std::size_t{1} << 28) - 2), std::length_error);
    EXPECT_EQ(half.length(), (1u << 28) - 1);
    EXPECT_THROW(half + longest.c_str(), std::length_error);
    EXPECT_NO_THROW(half.append(longest.c_str() + (std::size_t{1} << 28) - 1));
    EXPECT_EQ(half.length(), (1u << 29) - 1);
}

} // namespace
} // namespace korvel::types
