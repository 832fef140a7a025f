/*
 * Drives the input and output streams that a SystemFile hands out, over small files whose bytes
 * count up from 0, so a byte's value tells its offset. The streams and the file share one
 * position, which is why a write is followed by a rewind before it is read back. The file owns
 * both streams, and releasing it ends each test.
 */
#include "TemporaryDirectory.h"

#include "korvel/io/IOException.h"
#include "korvel/io/SystemFile.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::io {
namespace {

using korvel::testing::TemporaryDirectoryTest;

class FileStreamTest : public TemporaryDirectoryTest {
protected:
    // Creates the file first, as open needs an existing one. The caller holds the returned
    // reference and must release it.
    SystemFile* open(const std::string& name, std::size_t size, std::int32_t mode) {
        std::string path = makeFile(name, size);
        return SystemFile::open(path.c_str(), mode);
    }
};

TEST_F(FileStreamTest, ReadingPastTheEndReturnsWhatIsThere) {
    SystemFile* file = open("five.bin", 5, SystemFile::Read);
    InputStream* stream = file->getInputStream();
    unsigned char bytes[8] = {};
    EXPECT_EQ(stream->available(), 5);
    EXPECT_EQ(stream->read(bytes, 8), 5);
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(stream->read(bytes, 8), 0);
    file->release();
}

TEST_F(FileStreamTest, SkipMovesBothWays) {
    SystemFile* file = open("ten.bin", 10, SystemFile::Read);
    InputStream* stream = file->getInputStream();
    EXPECT_EQ(stream->skip(3), 3);
    EXPECT_EQ(stream->available(), 7);
    // 3 - 2 = 1, so nine of ten bytes remain and the next byte read is 1.
    EXPECT_EQ(stream->skip(-2), -2);
    EXPECT_EQ(stream->available(), 9);
    unsigned char byte = 0;
    EXPECT_EQ(stream->read(&byte, 1), 1);
    EXPECT_EQ(byte, 1);
    // The read moved the position to 2, so this would land at -3, before the start.
    EXPECT_THROW(stream->skip(-5), IOException);
    file->release();
}

TEST_F(FileStreamTest, OutputStreamWritesThroughTheFile) {
    SystemFile* file = open("out.bin", 4, SystemFile::Read | SystemFile::Write);
    OutputStream* stream = file->getOutputStream();
    const unsigned char bytes[3] = {7, 8, 9};
    EXPECT_EQ(stream->write(bytes, 3), 3);
    EXPECT_TRUE(stream->flush());
    EXPECT_EQ(file->getPosition(), 3);
    EXPECT_TRUE(file->rewind());
    unsigned char back[4] = {};
    EXPECT_EQ(file->getInputStream()->read(back, 4), 4);
    // The write replaced 0, 1, 2 and left the fourth byte alone, so the file now holds 7, 8, 9, 3.
    EXPECT_EQ(back[2], 9);
    EXPECT_EQ(back[3], 3);
    file->release();
}

TEST_F(FileStreamTest, StreamsBelongToTheirFile) {
    SystemFile* file = open("own.bin", 4, SystemFile::Read | SystemFile::Write);
    EXPECT_EQ(file->getInputStream(), file->getInputStream());
    // Closing a stream reports success but leaves the file open, so both streams still work below.
    EXPECT_TRUE(file->getInputStream()->close());
    EXPECT_TRUE(file->getOutputStream()->close());
    unsigned char byte = 0;
    EXPECT_EQ(file->getInputStream()->read(&byte, 1), 1);
    EXPECT_EQ(file->getOutputStream()->write(&byte, 1), 1);
    file->release();
}

} // namespace
} // namespace korvel::io
