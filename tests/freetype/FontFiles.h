#pragma once

#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/io/SystemFile.h"

#include "Released.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Font files for the tests: the demonstration's fonts, renamed or damaged copies of them,
// and bitmap fonts written on the spot.
namespace korvel::freetype::testing {

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

using korvel::testing::Released;
using FontPointer = std::unique_ptr<Font, Released>;
using FilePointer = std::unique_ptr<io::SystemFile, Released>;

using korvel::testing::TemporaryDirectory;

// One of the demonstration's assets.
inline std::filesystem::path demoFont(const std::string& file) {
    return std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets" / file;
}

inline FontPointer load(const std::filesystem::path& path, const Descriptor& request) {
    FilePointer file(io::SystemFile::open(path.string().c_str(), io::SystemFile::Read));
    return FontPointer(FontFactory::loadFont(request, *file));
}

// Loads font bytes written to a file of their own.
inline FontPointer loadBytes(const std::string& bytes, const Descriptor& request) {
    TemporaryDirectory directory;
    writeBytes(directory / "font", bytes);
    return load(directory / "font", request);
}

inline std::uint32_t readBig(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

inline void writeBig(std::string& bytes, std::size_t at, int size, std::uint32_t value) {
    for (int i = size - 1; i >= 0; --i) {
        bytes[at + i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

// Offset of the table record (tag, checksum, offset, length) of `tag` in an sfnt font.
inline std::size_t tableRecord(const std::string& font, const char* tag) {
    std::uint32_t tables = readBig(font, 4, 2);
    for (std::uint32_t i = 0; i < tables; ++i) {
        std::size_t record = 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0) {
            return record;
        }
    }
    ADD_FAILURE() << "font has no " << tag << " table";
    return 0;
}

inline std::size_t tableOffset(const std::string& font, const char* tag) {
    return readBig(font, tableRecord(font, tag) + 8, 4);
}

// A copy of a TrueType font whose faces report `family` and `style`: a new name table
// with just those two names is appended and the table directory points at it.
inline std::string renamed(std::string font, const std::string& family, const std::string& style) {
    auto utf16 = [](const std::string& text) {
        std::string result;
        for (char c : text) {
            result += '\0';
            result += c;
        }
        return result;
    };
    std::string familyText = utf16(family);
    std::string styleText = utf16(style);
    std::string table(6 + 2 * 12, '\0');
    writeBig(table, 2, 2, 2);
    writeBig(table, 4, 2, static_cast<std::uint32_t>(table.size()));
    const std::uint32_t names[2][3] = {
        {1, std::uint32_t(familyText.size()), 0},
        {2, std::uint32_t(styleText.size()), std::uint32_t(familyText.size())},
    };
    for (int i = 0; i < 2; ++i) {
        std::size_t at = 6 + 12 * i;
        writeBig(table, at, 2, 3);
        writeBig(table, at + 2, 2, 1);
        writeBig(table, at + 4, 2, 0x409);
        writeBig(table, at + 6, 2, names[i][0]);
        writeBig(table, at + 8, 2, names[i][1]);
        writeBig(table, at + 10, 2, names[i][2]);
    }
    table += familyText + styleText;
    font.resize((font.size() + 3) / 4 * 4, '\0');
    std::size_t record = tableRecord(font, "name");
    writeBig(font, record + 8, 4, static_cast<std::uint32_t>(font.size()));
    writeBig(font, record + 12, 4, static_cast<std::uint32_t>(table.size()));
    return font + table;
}

// A copy of a TrueType font in which glyph `glyph` is a composite of a glyph that does not
// exist, so FreeType refuses to load it.
inline std::string withBrokenGlyph(std::string font, std::uint32_t glyph) {
    std::size_t loca = tableOffset(font, "loca");
    std::size_t glyf = tableOffset(font, "glyf");
    bool longOffsets = readBig(font, tableOffset(font, "head") + 50, 2) != 0;
    std::size_t start = longOffsets ? readBig(font, loca + 4 * glyph, 4)
                                    : 2 * std::size_t(readBig(font, loca + 2 * glyph, 2));
    std::size_t at = glyf + start;
    writeBig(font, at, 2, 0xFFFF);      // a composite glyph
    writeBig(font, at + 10, 2, 0x0002); // one component, byte offsets
    writeBig(font, at + 12, 2, 0xFFFF); // of glyph 65535
    writeBig(font, at + 14, 2, 0);
    return font;
}

// One glyph of a bitmap font: its code, size and pixel values (rows top-down, each value
// 0 .. 2^bits - 1), advancing a pixel past its width unless `advance` says otherwise.
struct BitmapGlyph {
    int code;
    int width;
    int height;
    std::vector<std::vector<int>> pixels;
    int advance = -1;
};

// A BDF font with `bits` bits per pixel whose glyphs are `glyphs` and whose pixel size is
// `pixels`. Codes without a glyph map to glyph 0, FreeType's copy of the first glyph.
inline std::string bitmapFont(int bits, int pixels, const std::vector<BitmapGlyph>& glyphs) {
    std::ostringstream out;
    out << "STARTFONT 2.1\n"
        << "FONT -korvel-bitmap-medium-r-normal--" << pixels << "-" << pixels * 10 << "-72-72-c-"
        << pixels * 10 << "-iso8859-1\n"
        << "SIZE " << pixels << " 72 72 " << bits << "\n"
        << "FONTBOUNDINGBOX " << pixels << " " << pixels << " 0 0\n"
        << "STARTPROPERTIES 4\nFAMILY_NAME \"Bitmap" << bits << "\"\nWEIGHT_NAME \"Medium\"\n"
        << "FONT_ASCENT " << pixels << "\nFONT_DESCENT 0\nENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << "\n";
    for (const BitmapGlyph& glyph : glyphs) {
        out << "STARTCHAR c" << glyph.code << "\nENCODING " << glyph.code
            << "\nSWIDTH 1000 0\nDWIDTH " << (glyph.advance >= 0 ? glyph.advance : glyph.width + 1)
            << " 0\nBBX " << glyph.width << " " << glyph.height << " 0 0\nBITMAP\n";
        for (const std::vector<int>& row : glyph.pixels) {
            // Pixels are packed from the top bit down, each row padded to whole bytes.
            std::vector<int> bytes((glyph.width * bits + 7) / 8, 0);
            for (int j = 0; j < glyph.width; ++j) {
                int bit = j * bits;
                bytes[bit / 8] |= row[j] << (8 - bits - bit % 8);
            }
            for (int byte : bytes) {
                out << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 15];
            }
            out << "\n";
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return out.str();
}

// A glyph of the given size whose pixels count up from 1, wrapping below 2^bits.
inline BitmapGlyph countingGlyph(int code, int width, int height, int bits) {
    BitmapGlyph glyph{code, width, height, {}};
    int value = 0;
    for (int y = 0; y < height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < width; ++x) {
            value = (value + 1) % (1 << bits);
            row.push_back(value);
        }
        glyph.pixels.push_back(row);
    }
    return glyph;
}

} // namespace korvel::freetype::testing
