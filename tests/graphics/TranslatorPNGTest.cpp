/*
 * Builds small PNG files in memory, decodes them and compares the image, the exception or the
 * stream's counters with fixed expectations. rgbFile and gammaPaletteFile make the valid pictures;
 * the fault tests then cut one short, change a byte at a known offset or add a chunk before the
 * image data. Those offsets depend on the exact chunk layout, so a change to the built files can
 * move a fault to another place. The last tests use a TranslatorPNG directly for reuse, canRead,
 * write, properties and its place in a chain.
 */
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/container/Chain.h"
#include "korvel/io/TranslatorException.h"

#include "Decoding.h"
#include "MemoryStream.h"
#include "PngFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace korvel::graphics {
namespace {

using namespace korvel::testing;

// Built-in files need no shared data: an 8-bit RGB and an RGBA image made here.
Bytes rgbFile(int colorType) {
    const std::uint32_t width = 3;
    const std::uint32_t height = 2;
    const int channels = colorType == 6 ? 4 : 3;
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        // A PNG row starts with a filter type byte; 0 means the bytes after it are stored
        // unfiltered.
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width * channels; ++x) {
            // x counts bytes, not pixels: an RGB file holds 0 to 8 in row 0 and 10 to 18 in row 1,
            // an RGBA file 0 to 11 and 10 to 21.
            raw.push_back(std::uint8_t(10 * y + x));
        }
    }
    return pngFile(width, height, 8, colorType, raw);
}

TEST(TranslatorPNG, DecodesRgbIntoRgb24) {
    ImageRef image = decode(rgbFile(2));
    EXPECT_EQ(image->getFormat(), Image::Rgb24);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_FALSE(image->isLocked());
    EXPECT_EQ(image->getPalette(), nullptr);
    Bytes expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(pixelsOf(*image), expected);
}

// A 4 x 2 picture of two colours stored with a gamma of 1.0, at `bitDepth` bits per index.
Bytes gammaPaletteFile(int bitDepth, const Bytes& extraChunk = {}) {
    const std::uint8_t indices[2][4] = {{0, 1, 1, 0}, {1, 0, 0, 1}};
    Bytes raw;
    for (const auto& row : indices) {
        raw.push_back(0);
        // Rounds up to whole bytes, all zero at first as the OR below needs: four indices take 1,
        // 1, 2 and 4 bytes at 1, 2, 4 and 8 bits.
        Bytes packed((4 * bitDepth + 7) / 8);
        for (int x = 0; x < 4; ++x) {
            int bit = x * bitDepth;
            // PNG puts the leftmost pixel in the high bits. The row 0, 1, 1, 0 becomes 0x60 at one
            // bit, 0x14 at two bits, and 0x01, 0x10 at four bits.
            packed[bit / 8] |= std::uint8_t(row[x] << (8 - bitDepth - bit % 8));
        }
        raw.insert(raw.end(), packed.begin(), packed.end());
    }
    // gAMA holds gamma times 100000 as a big-endian number, and 0x000186A0 is 100000. PNG wants
    // gAMA before PLTE and tRNS after it, so extraChunk goes last.
    Bytes chunks = makeChunk("gAMA", {0, 1, 0x86, 0xA0});
    Bytes palette = makeChunk("PLTE", {34, 68, 0, 245, 255, 237});
    chunks.insert(chunks.end(), palette.begin(), palette.end());
    chunks.insert(chunks.end(), extraChunk.begin(), extraChunk.end());
    return pngFile(4, 2, bitDepth, 3, raw, chunks);
}

// One picture decodes to one set of colours, gamma corrected, at every bit depth; expanded
// pixels show the colours the palette carries.
TEST(TranslatorPNG, GammaCorrectsThePaletteAtEveryBitDepth) {
    const Bytes indices = {0, 1, 1, 0, 1, 0, 0, 1};
    // Two palette entries of four bytes, the fourth zero. The values match raising each sample to
    // the power 1/2.2: 34 gives 255 * (34 / 255)^(1 / 2.2), about 102, and 68 gives 140, while 0
    // stays 0.
    const unsigned char corrected[] = {102, 140, 0, 0, 250, 255, 247, 0};
    for (int bitDepth : {1, 2, 4, 8}) {
        SCOPED_TRACE(bitDepth);
        ImageRef image = decode(gammaPaletteFile(bitDepth));
        ASSERT_EQ(image->getFormat(), Image::Indexed8);
        EXPECT_EQ(pixelsOf(*image), indices);
        EXPECT_EQ(std::memcmp(image->getPalette()->entries, corrected, sizeof corrected), 0);

        // Both alpha values are 255, so nothing is transparent; the presence of tRNS alone turns
        // the result into Rgba32, which still carries the palette.
        ImageRef expanded = decode(gammaPaletteFile(bitDepth, makeChunk("tRNS", {255, 255})));
        ASSERT_EQ(expanded->getFormat(), Image::Rgba32);
        const unsigned char* entries = expanded->getPalette()->entries;
        EXPECT_EQ(std::memcmp(entries, corrected, sizeof corrected), 0);
        Bytes pixels = pixelsOf(*expanded);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Only the three colour bytes are compared, because the palette's fourth byte is 0 and
            // says nothing of a pixel's alpha.
            EXPECT_EQ(std::memcmp(&pixels[4 * i], entries + 4 * indices[i], 3), 0) << i;
        }
    }
}

struct ChunkCase {
    int colorType;
    const char* chunk;
    Bytes data;
    std::uint32_t format;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ChunkCase.
void PrintTo(const ChunkCase& c, std::ostream* out) {
    *out << "colour type " << c.colorType;
    if (c.chunk != nullptr) {
        *out << " with " << c.chunk;
    }
}

class AddedChunk : public ::testing::TestWithParam<ChunkCase> {};

// Transparency adds an alpha channel; a background composites it away again.
TEST_P(AddedChunk, ChoosesTheFormat) {
    const ChunkCase& c = GetParam();
    Bytes file = rgbFile(c.colorType);
    if (c.chunk != nullptr) {
        file = withChunkBeforeImageData(file, makeChunk(c.chunk, c.data));
    }
    EXPECT_EQ(decode(file)->getFormat(), c.format);
}

// The tRNS payload is one 16-bit sample per channel, here 0, 1, 2, which is the first pixel of
// rgbFile. bKGD has the same layout with 9, 9, 9.
INSTANTIATE_TEST_SUITE_P(Chunks, AddedChunk,
                         ::testing::Values(ChunkCase{2, nullptr, {}, Image::Rgb24},
                                           ChunkCase{2, "tRNS", {0, 0, 0, 1, 0, 2}, Image::Rgba32},
                                           ChunkCase{6, nullptr, {}, Image::Rgba32},
                                           ChunkCase{6, "bKGD", {0, 9, 0, 9, 0, 9}, Image::Rgb24}));

TEST(TranslatorPNG, ReadsThroughStreamsThatDeliverLittleAtATime) {
    Bytes file = rgbFile(6);
    MemoryInputStream stream(file);
    stream.chunk = 1;
    ImageRef image = decode(stream);
    EXPECT_EQ(pixelsOf(*image), pixelsOf(*decode(file)));
}

// libpng's many small requests are served from one read ahead, as a file makes a system call
// of every read.
TEST(TranslatorPNG, ReadsTheStreamInFewLargeReads) {
    for (int colorType : {2, 6}) {
        MemoryInputStream stream(rgbFile(colorType));
        decode(stream);
        EXPECT_LE(stream.reads, 3u) << colorType;
    }
}

TEST(TranslatorPNG, RejectsAWrongSignatureAfterEightBytes) {
    Bytes file = rgbFile(2);
    file[1] = 'Q';
    MemoryInputStream stream(file);
    EXPECT_THROW(decode(stream), io::TranslatorFormatException);
    EXPECT_EQ(stream.position, 8u);
    // Counts the bytes asked for as well as those delivered, so a read ahead that starts before
    // the signature is accepted fails here.
    EXPECT_EQ(stream.requested, 8u);
}

TEST(TranslatorPNG, RejectsStreamsShorterThanTheSignature) {
    for (std::size_t length : {0, 1, 7}) {
        Bytes file = rgbFile(2);
        file.resize(length);
        EXPECT_THROW(decode(file), io::TranslatorFormatException) << length;
    }
}

// A stream's own failure comes out of the translator unchanged, having left libpng first.
TEST(TranslatorPNG, PassesOnWhatTheStreamThrows) {
    for (std::size_t failAt : {std::size_t(0), std::size_t(8), std::size_t(40)}) {
        MemoryInputStream stream(rgbFile(2));
        stream.failAt = failAt;
        EXPECT_THROW(decode(stream), io::FileReadException) << failAt;
    }
}

// Errors reach the caller as the exception only, and warnings not at all: nothing of libpng's
// own reaches the terminal.
TEST(TranslatorPNG, WritesNothingToStandardError) {
    Bytes badChecksum = rgbFile(2);
    // The closing IEND chunk takes 12 bytes, so the 13th byte from the end is the last checksum
    // byte of the IDAT chunk.
    badChecksum[badChecksum.size() - 13] ^= 1;
    Bytes truncated = rgbFile(2);
    // Removes the 12 bytes of IEND, the 4 of the IDAT checksum and the last 4 of its compressed
    // data.
    truncated.resize(truncated.size() - 20);
    Bytes unknownCritical = withChunkBeforeImageData(rgbFile(2), makeChunk("QUUX", {1}));
    Bytes outOfRangeGamma = withChunkBeforeImageData(rgbFile(2), makeChunk("gAMA", {0, 0, 0, 0}));
    for (const Bytes& file : {badChecksum, truncated, unknownCritical, outOfRangeGamma}) {
        ::testing::internal::CaptureStderr();
        // A decoded image and a format exception are both accepted, as only the output matters
        // here; another exception type still fails the test.
        try {
            decode(file);
        } catch (const io::TranslatorFormatException&) {
        }
        // This call also ends the capture, which each round needs because GoogleTest allows one
        // stderr capture at a time.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

struct HeaderCase {
    std::uint32_t width;
    std::uint32_t height;
    int bitDepth;
    int colorType;
    bool memory;
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " depth " << c.bitDepth << " colour type " << c.colorType;
}

class OversizedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Sizes past what 32-bit image fields hold, or past 256 MiB of pixels, are refused before any
// buffer is made.
TEST_P(OversizedHeader, IsRefused) {
    const HeaderCase& c = GetParam();
    Bytes file = headerOnly(c.width, c.height, c.bitDepth, c.colorType);
    if (c.memory) {
        EXPECT_THROW(decode(file), io::TranslatorMemoryException);
    } else {
        EXPECT_THROW(decode(file), io::TranslatorFormatException);
    }
}

// 8193 x 8192 is the tight case: at four bytes per pixel it takes 268468224 bytes, 32768 more than
// 256 MiB, which 8192 x 8192 would meet exactly. 1000000 x 600 takes 2.4 billion bytes, which fits
// an unsigned 32-bit number but not a signed one. Sides of 0x7FFFFFFF or 0 are expected as format
// errors instead.
INSTANTIATE_TEST_SUITE_P(Sizes, OversizedHeader,
                         ::testing::Values(HeaderCase{60000, 60000, 8, 6, true},
                                           HeaderCase{1000000, 1000000, 16, 2, true},
                                           HeaderCase{1000000, 600, 8, 6, true},
                                           HeaderCase{8193, 8192, 8, 6, true},
                                           HeaderCase{0x7FFFFFFF, 1, 8, 0, false},
                                           HeaderCase{1, 0x7FFFFFFF, 8, 0, false},
                                           HeaderCase{0, 1, 8, 0, false}));

// A chunk past libpng's 8 MB chunk limit is refused, not read into memory of the size the
// file claims.
TEST(TranslatorPNG, RefusesOversizedChunks) {
    Bytes text(9000000, 'k');
    // The zero byte ends the tEXt keyword, here the single letter k, so the chunk is well formed
    // apart from its size.
    text[1] = 0;
    Bytes file = withChunkBeforeImageData(rgbFile(2), makeChunk("tEXt", text));
    EXPECT_THROW(decode(file), io::TranslatorFormatException);

    Bytes claimed = withChunkBeforeImageData(rgbFile(2), makeChunk("sPLT", {0}));
    // The added chunk follows the 8-byte signature and the 25-byte IHDR chunk, so this is the high
    // byte of its big-endian length: 1 becomes 0x66000001, about 1.7 billion bytes.
    claimed[8 + 25 + 0] = 0x66;
    EXPECT_THROW(decode(claimed), io::TranslatorFormatException);
}

// The message says what is wrong with the file, in words a person can act on.
TEST(TranslatorPNG, SaysWhatIsWrongWithAFile) {
    struct Fault {
        const char* what;
        Bytes file;
        const char* said;
    };
    Bytes fiveBytes = rgbFile(2);
    fiveBytes.resize(5);
    Bytes wrongSignature = rgbFile(2);
    wrongSignature[1] = 'Q';
    Bytes inHeader = rgbFile(2);
    inHeader.resize(20);
    Bytes inImageData = rgbFile(2);
    inImageData.resize(inImageData.size() - 20);
    Bytes badChecksum = rgbFile(2);
    badChecksum[badChecksum.size() - 13] ^= 1;
    const Fault faults[] = {
        {"empty", {}, "the file is empty"},
        {"shorter than the signature", fiveBytes, "the file does not begin with the PNG signature"},
        {"another signature", wrongSignature, "the file does not begin with the PNG signature"},
        {"cut in the header", inHeader, "the file ends before its image data"},
        {"cut in the image data", inImageData, "the file ends inside its image data"},
        {"a bad checksum", badChecksum, "the file is damaged: IDAT: CRC error"},
    };
    for (const Fault& fault : faults) {
        try {
            decode(fault.file);
            ADD_FAILURE() << fault.what << ": read";
        } catch (const io::TranslatorFormatException& e) {
            EXPECT_STREQ(e.toString().c_str(), fault.said) << fault.what;
        }
    }
    try {
        decode(headerOnly(8193, 8192, 8, 6));
        ADD_FAILURE() << "an oversized image was read";
    } catch (const io::TranslatorMemoryException& e) {
        EXPECT_STREQ(e.toString().c_str(),
                     "the image is too large: its pixels would take more than 256 MiB");
    }
}

TEST(TranslatorPNG, ReadsAgainWithTheSameTranslator) {
    TranslatorPNG translator;
    // A whole signature and three of the four bytes of a chunk length, so the failure comes after
    // the signature check. State left behind by it would show in the two reads below.
    MemoryInputStream bad(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
    EXPECT_THROW(translator.read(&bad, -1), io::TranslatorFormatException);
    for (int colorType : {2, 6}) {
        MemoryInputStream stream(rgbFile(colorType));
        ImageRef image(translator.read(&stream, -1));
        EXPECT_EQ(image->getFormat(), colorType == 2 ? Image::Rgb24 : Image::Rgba32);
    }
}

TEST(TranslatorPNG, CanReadLooksAtTheNextEightBytesAndKeepsThePosition) {
    TranslatorPNG translator;
    Bytes png = rgbFile(2);
    MemoryFile file(png);
    EXPECT_TRUE(translator.canRead(&file));
    EXPECT_EQ(file.position, 0u);

    Bytes prefixed = {1, 2, 3};
    prefixed.insert(prefixed.end(), png.begin(), png.end());
    MemoryFile later(prefixed);
    // canRead looks from the current position, not from the start of the file: the same bytes pass
    // at 3 and fail at 0.
    later.position = 3;
    EXPECT_TRUE(translator.canRead(&later));
    EXPECT_EQ(later.position, 3u);
    later.position = 0;
    EXPECT_FALSE(translator.canRead(&later));
    EXPECT_EQ(later.position, 0u);

    MemoryFile shortFile(Bytes(png.begin(), png.begin() + 7));
    EXPECT_FALSE(translator.canRead(&shortFile));
    MemoryFile failing(png);
    failing.failReads = true;
    EXPECT_FALSE(translator.canRead(&failing));
}

TEST(TranslatorPNG, WritesNothingAndHandsOutEmptyProperties) {
    TranslatorPNG translator;
    Image image(Image::Rgb24, 1, 1);
    MemoryFile file(Bytes{});
    EXPECT_FALSE(translator.write(&image, file.getOutputStream()));
    object::PropertyList* first = translator.getProperties();
    object::PropertyList* second = translator.getProperties();
    // Two calls give two lists, and the caller holds a reference to each, hence the two release
    // calls below.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getProperties().count(), 0u);
    translator.setProperties(first);
    first->release();
    second->release();
    EXPECT_EQ(translator.getClassName(), types::String("Object:Translator:TranslatorPNG"));
}

TEST(TranslatorPNG, LeavesItsChainWhenDestroyed) {
    container::Chain<io::Translator<Image>> translators;
    {
        // The inner scope destroys the translator while the chain lives on. The chain was given
        // its address, so an entry left behind would dangle.
        TranslatorPNG translator;
        translators.append(&translator);
        EXPECT_EQ(translators.count(), 1);
    }
    EXPECT_EQ(translators.count(), 0);
}

} // namespace
} // namespace korvel::graphics
