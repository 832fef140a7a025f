/*
 * Checks that Timestamp joins the halves of a FILETIME into one 64-bit number, and that the
 * standard streams of System transfer whole items and refuse to close. The input test points the
 * process's stdin at a scratch file and then walks through its 14 bytes.
 */
#include "korvel/system/System.h"
#include "korvel/system/Timestamp.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace korvel::system {
namespace {

TEST(Timestamp, CombinesTheTwoHalves) {
    EXPECT_EQ(Timestamp(FILETIME{1, 0}).getTime(), 1u);
    EXPECT_EQ(Timestamp(FILETIME{0, 1}).getTime(), 4294967296u);
    EXPECT_EQ(Timestamp(FILETIME{0xFFFFFFFF, 0xFFFFFFFF}).getTime(), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(Timestamp().getTime(), 0u);
    // The high half counts in units of 2^32, so {7, 2} gives 2 * 4294967296 + 7 = 8589934599.
    Timestamp copy = Timestamp(FILETIME{7, 2});
    EXPECT_EQ(copy.getTime(), 2 * 4294967296u + 7);
    EXPECT_STREQ(copy.getClassName().c_str(), "Object:Timestamp");
}

TEST(StandardStreams, OutputAndErrorWriteWholeItems) {
    const char text[] = "abcde";
    EXPECT_EQ(System::out().write(text, 5), 5);
    EXPECT_TRUE(System::out().flush());
    EXPECT_EQ(System::err().write(text, 5), 5);
    EXPECT_TRUE(System::err().flush());
    EXPECT_EQ(System::out().write(text, 0), 0);
    // A negative length is treated like an empty write and must not turn into a huge unsigned
    // count.
    EXPECT_EQ(System::out().write(text, -3), 0);
    EXPECT_FALSE(System::out().close());
    EXPECT_FALSE(System::err().close());
    EXPECT_EQ(System::out().write("\n", 1), 1) << "still usable after close()";
}

TEST(StandardStreams, ClassNamesAreTheirBases) {
    EXPECT_STREQ(System::in().getClassName().c_str(), "Object:Stream:InputStream");
    EXPECT_STREQ(System::out().getClassName().c_str(), "Object:Stream:OutputStream");
    EXPECT_STREQ(System::err().getClassName().c_str(), "Object:Stream:OutputStream");
}

// Standard input is pointed at a small file for the length of the test.
TEST(StandardStreams, InputReadsWholeItemsOnly) {
    korvel::testing::TemporaryDirectory scratch("korvel-stdin");
    std::string path = scratch.write("input", "0123456789abcd");
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);

    System::StandardInputStream& in = System::in();
    char buffer[16] = {};
    // available() answers 1 with 14 bytes waiting, so it is no byte count.
    EXPECT_EQ(in.available(), 1);
    EXPECT_EQ(in.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(in.skip(6), 6);
    // Reading 4 and skipping 6 leaves "abcd"; a request for 10 cannot be filled whole and returns
    // 0 rather than 4.
    EXPECT_EQ(in.read(buffer, 10), 0) << "only 4 bytes were left";
    EXPECT_EQ(in.available(), 1);
    EXPECT_FALSE(in.close());
}

} // namespace
} // namespace korvel::system
