#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/io/SystemFile.h"
#include "korvel/io/TranslatorException.h"

#include "Decoding.h"
#include "MemoryStream.h"
#include "PngFile.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvel::graphics {
namespace {

namespace fs = std::filesystem;
using namespace korvel::testing;

// The format follows from the file's colour type and chunks: transparency expands to an
// alpha channel, a background composites the alpha away.
std::uint32_t expectedFormat(const PngChunks& png) {
    int colorType = png.colorType;
    if (png.hasTransparency) {
        colorType = colorType == 0 ? 4 : 6;
    }
    if (png.hasBackground && (colorType == 4 || colorType == 6)) {
        colorType -= 4;
    }
    switch (colorType) {
    case 0:
        return Image::Alpha8;
    case 2:
        return Image::Rgb24;
    case 3:
        return Image::Indexed8;
    case 4:
        return Image::GreyAlpha16;
    default:
        return Image::Rgba32;
    }
}

class PngSuite : public korvel::testing::SharedDataTest {
protected:
    void SetUp() override { requireShared("pngsuite"); }

    static fs::path path(const std::string& name) {
        return korvel::testing::sharedDir() / "pngsuite" / name;
    }
    static Bytes file(const std::string& name) { return readBytes(path(name)); }

    // Names of the suite's images: the corrupt ones begin with x.
    static std::vector<std::string> images(bool corrupt) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path(""))) {
            std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".png" && (name[0] == 'x') == corrupt) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PngSuite, ValidImagesDecodeIntoTheirFormat) {
    std::vector<std::string> names = images(false);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes bytes = file(name);
        PngChunks png = scanChunks(bytes);
        ImageRef image = decode(bytes);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFormat(), expectedFormat(png));
        EXPECT_EQ(image->getWidth(), std::int32_t(png.width));
        EXPECT_EQ(image->getHeight(), std::int32_t(png.height));
        EXPECT_EQ(image->getRowBytes(),
                  std::int32_t(png.width) * Image::bytesPerPixel(image->getFormat()));
        EXPECT_FALSE(image->isLocked());
        EXPECT_EQ(image->getPalette() != nullptr, png.hasPalette);
        if (image->getFormat() == Image::Indexed8) {
            Bytes indices = pixelsOf(*image);
            EXPECT_LT(*std::max_element(indices.begin(), indices.end()), png.palette.size() / 3);
        }
        // Gamma correction changes the colours of the palette as well; compositing does not.
        bool unchanged = !png.hasGamma;
        if (png.hasPalette) {
            const unsigned char* entries = image->getPalette()->entries;
            std::size_t count = png.palette.size() / 3;
            for (std::size_t i = 0; i < 256; ++i) {
                EXPECT_EQ(entries[4 * i + 3], 0);
                if (i < count && unchanged) {
                    EXPECT_EQ(std::memcmp(entries + 4 * i, &png.palette[3 * i], 3), 0) << i;
                } else if (i >= count) {
                    EXPECT_EQ(entries[4 * i] | entries[4 * i + 1] | entries[4 * i + 2], 0);
                }
            }
        }
    }
}

TEST_F(PngSuite, CorruptImagesAreFormatErrors) {
    std::vector<std::string> names = images(true);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        try {
            decode(file(name));
            ADD_FAILURE() << name << " was read";
        } catch (const io::TranslatorFormatException& e) {
            // The reason, not only the class's name.
            EXPECT_STRNE(e.toString().c_str(), "TranslatorFormatException") << name;
        }
    }
}

struct Expected {
    const char* name;
    std::uint32_t format;
    std::uint32_t pixelHash;
};

// Hashes of the pixels as an independent decoder gives them, for files without gamma.
TEST_F(PngSuite, PixelValuesOfChosenImages) {
    const Expected cases[] = {
        {"basn0g01.png", Image::Alpha8, 0x7edd826b},
        {"f02n2c08.png", Image::Rgb24, 0x4b278986},
        {"tm3n3p02.png", Image::Rgba32, 0xf59745c5},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRef image = decode(file(c.name));
        EXPECT_EQ(image->getFormat(), c.format);
        Bytes pixels = pixelsOf(*image);
        EXPECT_EQ(fnv1a(pixels.data(), pixels.size()), c.pixelHash);
    }

    // 1-bit grey comes unpacked, not scaled.
    Bytes bits = pixelsOf(*decode(file("basn0g01.png")));
    EXPECT_TRUE(std::all_of(bits.begin(), bits.end(), [](std::uint8_t v) { return v <= 1; }));
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 1), 500);

    // An expanded palette image still carries its palette: four blue entries.
    ImageRef transparent = decode(file("tm3n3p02.png"));
    const unsigned char* entries = transparent->getPalette()->entries;
    const unsigned char blue[] = {0, 0, 255, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(entries + 4 * i, blue, 4), 0) << i;
    }
    EXPECT_EQ(entries[16 + 2], 0);
}

TEST_F(PngSuite, InterlacedImagesEqualTheirProgressiveTwins) {
    for (const std::string& name : images(false)) {
        std::string twin = name;
        if (name.starts_with("basi")) {
            twin[3] = 'n';
        } else if (name[0] == 's' && name[3] == 'i') {
            twin[3] = 'n';
        } else {
            continue;
        }
        SCOPED_TRACE(name);
        ImageRef interlaced = decode(file(name));
        ImageRef progressive = decode(file(twin));
        EXPECT_EQ(pixelsOf(*interlaced), pixelsOf(*progressive));
        ASSERT_EQ(interlaced->getPalette() != nullptr, progressive->getPalette() != nullptr);
        if (interlaced->getPalette() != nullptr) {
            EXPECT_EQ(std::memcmp(interlaced->getPalette()->entries,
                                  progressive->getPalette()->entries,
                                  sizeof interlaced->getPalette()->entries),
                      0);
        }
    }
}

// The way the demonstration reads its picture: a file of the file system and its stream.
TEST_F(PngSuite, ReadsThroughASystemFile) {
    io::SystemFile* file =
        io::SystemFile::open(path("basn2c16.png").string().c_str(), io::SystemFile::Read);
    TranslatorPNG translator;
    EXPECT_TRUE(translator.canRead(file));
    EXPECT_EQ(file->getPosition(), 0);
    ImageRef image(translator.read(file->getInputStream(), -1));
    file->release();
    EXPECT_EQ(image->getFormat(), Image::Rgb24);
    EXPECT_EQ(pixelsOf(*image), pixelsOf(*decode(this->file("basn2c16.png"))));
}

// A copy cut short is a format error or, when only what follows the last row is missing,
// the whole image; never a partial one. Only files that spread their compressed data over
// several chunks can lose some of it and still hold every row.
TEST_F(PngSuite, TruncatedCopiesNeverDecodeGarbage) {
    for (const std::string& name : images(false)) {
        SCOPED_TRACE(name);
        Bytes bytes = file(name);
        PngChunks png = scanChunks(bytes);
        Bytes whole = pixelsOf(*decode(bytes));
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
            ImageRef image;
            try {
                image = decode(cut);
            } catch (const io::TranslatorFormatException&) {
                continue;
            }
            EXPECT_EQ(pixelsOf(*image), whole) << length;
            if (png.imageDataChunks == 1) {
                EXPECT_GE(length, png.imageDataEnd);
            }
        }
    }
}

} // namespace
} // namespace korvel::graphics
