/*
 * Exercises SystemFile on real files in a temporary directory: opening and sharing, access modes,
 * seeking, resizing, file times and class names. Tests create a file with makeFile(), open it in a
 * given mode and compare return values, position and size, in places also with what
 * std::filesystem reports. An open file belongs to a scope guard, so it is closed before the next
 * open that would clash with it. Some failures throw an IOException or a subclass, while an
 * operation the mode does not allow returns 0.
 */
#include "TemporaryDirectory.h"

#include "korvel/io/IOException.h"
#include "korvel/io/SystemFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace korvel::io {
namespace {

using korvel::testing::TemporaryDirectoryTest;

// Releases the file at the end of the scope, as its one owner would.
struct Opened {
    // Takes over the reference that open() returned. The destructor calls release() without a
    // check, so the pointer must not be null; copying is ruled out because two guards would
    // release one reference twice.
    explicit Opened(SystemFile* file) : file(file) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() { file->release(); }
    SystemFile* operator->() const { return file; }
    SystemFile* file;
};

class SystemFileTest : public TemporaryDirectoryTest {};

TEST_F(SystemFileTest, OpeningAMissingFileThrowsFileNotFound) {
    std::string path = (directory / "missing.bin").string();
    try {
        // The result is not kept, because the call is expected to throw.
        SystemFile::open(path.c_str(), SystemFile::Read);
        FAIL() << "opened a missing file";
    } catch (const FileNotFoundException& e) {
        EXPECT_STREQ(e.toString().c_str(), "The system cannot find the file specified.");
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "open must never create a file";
}

TEST_F(SystemFileTest, ReadersShareAFileAndAWriterHasItAlone) {
    constexpr std::int32_t Read = SystemFile::Read, Write = SystemFile::Write;
    struct Case {
        std::int32_t first, second;
        bool coexist;
    };
    // Two readers are the one pair that may coexist; a writer on either side makes the second open
    // fail.
    const Case cases[] = {
        {Read, Read, true},           {Read, Write, false},  {Read, Read | Write, false},
        {Write, Read, false},         {Write, Write, false}, {Read | Write, Read, false},
        {Read | Write, Write, false},
    };
    std::string path = makeFile("shared.bin", 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.first << ", second " << c.second);
        // Stays open while the second open is tried, and closes at the end of the turn so that the
        // next pair starts with a free file.
        Opened first(SystemFile::open(path.c_str(), c.first));
        try {
            Opened second(SystemFile::open(path.c_str(), c.second));
            EXPECT_TRUE(c.coexist) << "opened a file twice while one open has it alone";
            EXPECT_EQ(second->getSize(), 10);
        } catch (const IOException& e) {
            EXPECT_FALSE(c.coexist) << "readers could not share the file";
            // The exact class is compared: a sharing conflict has no subclass of its own.
            EXPECT_STREQ(e.getClassName().c_str(), "Object:Exception:IOException");
            EXPECT_STREQ(e.toString().c_str(), "The process cannot access the file because it "
                                               "is being used by another process.");
        }
    }
}

TEST_F(SystemFileTest, ReleasingTheLastReferenceClosesTheFile) {
    std::string path = makeFile("again.bin", 10);
    SystemFile::open(path.c_str(), SystemFile::Read)->release();
    // Opening for writing needs the file alone, so this would throw if release() had left the
    // first open in place.
    Opened again(SystemFile::open(path.c_str(), SystemFile::Read | SystemFile::Write));
    EXPECT_EQ(again->getSize(), 10);
}

TEST_F(SystemFileTest, ModesDecideWhatTheFileDoes) {
    std::string path = makeFile("modes.bin", 1000);
    {
        Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
        EXPECT_TRUE(file->isReadable());
        EXPECT_FALSE(file->isWritable());
        unsigned char bytes[4] = {};
        EXPECT_EQ(file->read(bytes, 4), 4);
        // makeFile() gives each byte the low eight bits of its offset, so a value tells where it
        // was read from.
        EXPECT_EQ(bytes[3], 3);
        // Without the right to write, write() and setSize() return 0 instead of throwing, and the
        // size stays as it was.
        EXPECT_EQ(file->write(bytes, 4), 0);
        EXPECT_EQ(file->setSize(10), 0);
        EXPECT_EQ(file->getSize(), 1000);
    }
    {
        Opened file(SystemFile::open(path.c_str(), SystemFile::Write));
        EXPECT_FALSE(file->isReadable());
        EXPECT_TRUE(file->isWritable());
        unsigned char bytes[4] = {9, 9, 9, 9};
        // The refused reads must not move the position: the write after them has to land at offset
        // 0.
        EXPECT_EQ(file->read(bytes, 4), 0);
        EXPECT_EQ(file->getInputStream()->read(bytes, 4), 0);
        EXPECT_EQ(file->write(bytes, 4), 4);
        EXPECT_TRUE(file->flush());
    }
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
    unsigned char bytes[5] = {};
    // Bytes 0 to 3 are the 9s written above and byte 4 still has its old value 4, so opening for
    // writing neither emptied the file nor moved the start.
    EXPECT_EQ(file->read(bytes, 5), 5);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(bytes[4], 4);
}

TEST_F(SystemFileTest, NegativeSizesReadAndWriteNothing) {
    std::string path = makeFile("negative.bin", 10);
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read | SystemFile::Write));
    unsigned char bytes[4] = {};
    // A negative count is taken as nothing to do: no exception, and the position stays at 0.
    EXPECT_EQ(file->read(bytes, -1), 0);
    EXPECT_EQ(file->write(bytes, -1), 0);
    EXPECT_EQ(file->getPosition(), 0);
}

// The test first seeks to start from the beginning, then applies offset and mode. The modes are 1
// from the beginning, 2 from the current position and 3 from the end.
struct SeekCase {
    std::int32_t start;
    std::int32_t offset;
    std::int32_t mode;
    std::int32_t expected;
};

void PrintTo(const SeekCase& c, std::ostream* out) {
    *out << "from " << c.start << " seek(" << c.offset << ", " << c.mode << ")";
}

class SystemFileSeek : public TemporaryDirectoryTest,
                       public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SystemFileSeek, MovesThePosition) {
    const SeekCase& c = GetParam();
    std::string path = makeFile("seek.bin", 1000);
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
    file->seek(c.start, File::FromBeginning);
    EXPECT_EQ(file->seek(c.offset, c.mode), c.expected);
    EXPECT_EQ(file->getPosition(), c.expected);
    unsigned char byte = 0;
    // At or past the end there is no byte to compare. Elsewhere the byte proves that the file
    // really moved: at 995 it is 995 - 768 = 227.
    if (c.expected < 1000) {
        EXPECT_EQ(file->read(&byte, 1), 1);
        EXPECT_EQ(byte, static_cast<unsigned char>(c.expected));
    }
}

// From the end, -5 gives 1000 - 5 = 995. A position past the end, 1500 in a file of 1000 bytes, is
// allowed.
INSTANTIATE_TEST_SUITE_P(Modes, SystemFileSeek,
                         ::testing::Values(SeekCase{0, 10, 1, 10}, SeekCase{300, 20, 2, 320},
                                           SeekCase{300, -20, 2, 280}, SeekCase{0, -5, 3, 995},
                                           SeekCase{0, 0, 3, 1000}, SeekCase{0, 1500, 1, 1500}));

TEST_F(SystemFileTest, SeekFailures) {
    std::string path = makeFile("fail.bin", 1000);
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
    file->seek(300, File::FromBeginning);
    // Values next to the valid range 1 to 3, and a negative one. The mode is refused before
    // anything moves, so the position stays at 300.
    for (std::int32_t mode : {0, 4, -1}) {
        EXPECT_THROW(file->seek(0, mode), IllegalPositionModeException) << "mode " << mode;
        EXPECT_EQ(file->getPosition(), 300);
    }
    EXPECT_THROW(file->seek(-1, File::FromBeginning), IOException);
    // 300 - 301 would be one byte before the start. A failed seek leaves the position alone.
    EXPECT_THROW(file->seek(-301, File::FromCurrent), IOException);
    EXPECT_EQ(file->getPosition(), 300);
    EXPECT_TRUE(file->rewind());
    EXPECT_EQ(file->getPosition(), 0);
}

TEST_F(SystemFileTest, SizeQueriesKeepThePosition) {
    std::string path = makeFile("size.bin", 1000);
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read | SystemFile::Write));
    file->seek(300, File::FromBeginning);
    EXPECT_EQ(file->getSize(), 1000);
    EXPECT_EQ(file->getPosition(), 300);
    // Resizing keeps the position even when it ends up past the new end, here 300 in a file of 100
    // bytes.
    EXPECT_EQ(file->setSize(100), 100);
    EXPECT_EQ(file->getPosition(), 300);
    EXPECT_EQ(file->getSize(), 100);
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    EXPECT_EQ(file->setSize(2000), 2000);
    EXPECT_EQ(std::filesystem::file_size(path), 2000u);
    // Refused with 0 and not an exception; the file keeps its 2000 bytes.
    EXPECT_EQ(file->setSize(-1), 0) << "a size no file can have";
    EXPECT_EQ(std::filesystem::file_size(path), 2000u) << "nothing was cut";
    EXPECT_EQ(file->getPosition(), 300);
}

// 100 ns intervals from 1601 to 1970.
constexpr std::uint64_t unixEpoch = 116444736000000000ull;

TEST_F(SystemFileTest, ReportsTheFileTimes) {
    std::string path = makeFile("times.bin", 10);
    // 400 days back sets the modification time well apart from the creation and access times, so a
    // mix-up of the three would show.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(24 * 400));
    // As the file keeps it: MinGW's C library sets whole seconds.
    auto written = std::filesystem::last_write_time(path);
    auto sinceUnix = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    // The file times count 100 ns intervals from 1601, so the nanoseconds since 1970 are divided
    // by 100 and moved by the distance between the two epochs.
    std::uint64_t expected = unixEpoch + static_cast<std::uint64_t>(sinceUnix.count() / 100);

    Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
    EXPECT_EQ(file->getModificationTime().getTime(), expected);
    std::uint64_t now = unixEpoch + static_cast<std::uint64_t>(
                                        std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count() /
                                        100);
    // 3600 seconds of ten million intervals each.
    std::uint64_t hour = 36000000000ull;
    // File systems may update access times lazily or coarsely, so two days back are accepted, and
    // an hour ahead for clocks that disagree.
    EXPECT_GT(file->getAccessTime().getTime(), now - 48 * hour);
    EXPECT_LE(file->getAccessTime().getTime(), now + hour);
    EXPECT_GT(file->getCreationTime().getTime(), unixEpoch);
    EXPECT_LE(file->getCreationTime().getTime(), now + hour);
}

// The names spell out the chain of base classes. The file hands out its streams itself, and the
// test releases nothing but the file.
TEST_F(SystemFileTest, ClassNames) {
    std::string path = makeFile("names.bin", 1);
    Opened file(SystemFile::open(path.c_str(), SystemFile::Read));
    EXPECT_STREQ(file->getClassName().c_str(), "Object:StreamFactory:File:SystemFile");
    EXPECT_STREQ(file->getInputStream()->getClassName().c_str(),
                 "Object:Stream:InputStream:FileInputStream");
    EXPECT_STREQ(file->getOutputStream()->getClassName().c_str(),
                 "Object:Stream:OutputStream:FileOutputStream");
}

} // namespace
} // namespace korvel::io
