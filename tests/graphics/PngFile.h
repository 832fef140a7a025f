/*
 * Reads and builds PNG files at the level of chunks, independently of the decoder under test.
 * scanChunks collects the facts that tests compare a decoded image with, and two helpers insert or
 * drop chunks in an existing file. headerOnly and pngFile build files from makeChunk, which adds
 * length and checksum. The walking functions trust the stored lengths, so they expect well-formed
 * input.
 */
#pragma once

#include "MemoryStream.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace korvel::testing {

// What a test needs to know about a PNG file, read from its chunks without libpng.
struct PngChunks {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
    bool hasPalette = false;
    bool hasTransparency = false;
    bool hasBackground = false;
    bool hasGamma = false;
    Bytes palette;
    // Offset just past the last IDAT chunk: everything the pixels need.
    std::size_t imageDataEnd = 0;
    int imageDataChunks = 0;
};

inline std::uint32_t bigEndian(const std::uint8_t* p) {
    // Widening first keeps a top byte of 0x80 or more from being shifted into the sign of an int.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline PngChunks scanChunks(const Bytes& file) {
    PngChunks info;
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and checksum, four bytes each.
    for (std::size_t p = 8; p + 12 <= file.size();) {
        std::uint32_t length = bigEndian(&file[p]);
        std::string type(reinterpret_cast<const char*>(&file[p + 4]), 4);
        const std::uint8_t* data = &file[p + 8];
        if (type == "IHDR") {
            info.width = bigEndian(data);
            info.height = bigEndian(data + 4);
            info.bitDepth = data[8];
            info.colorType = data[9];
            info.interlaced = data[12] != 0;
        } else if (type == "PLTE") {
            info.hasPalette = true;
            // Three bytes per colour, so the number of entries is the size divided by 3.
            info.palette.assign(data, data + length);
        } else if (type == "tRNS") {
            info.hasTransparency = true;
        } else if (type == "bKGD") {
            info.hasBackground = true;
        } else if (type == "gAMA") {
            info.hasGamma = true;
        }
        p += 12 + std::size_t(length);
        if (type == "IDAT") {
            // p has already moved past this chunk, and a later IDAT overwrites the value, so the
            // end of the last one remains.
            info.imageDataEnd = p;
            ++info.imageDataChunks;
        }
    }
    return info;
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial
            // is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

inline void appendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

inline Bytes makeChunk(const char* type, const Bytes& data) {
    Bytes chunk;
    appendBigEndian(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the four bytes left out at the
    // front.
    appendBigEndian(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    return chunk;
}

// The file with `chunk` placed before its first IDAT chunk.
inline Bytes withChunkBeforeImageData(const Bytes& file, const Bytes& chunk) {
    for (std::size_t p = 8; p + 12 <= file.size();) {
        // p is the start of the chunk, at its length field, so the new chunk goes in between two
        // whole chunks.
        if (std::memcmp(&file[p + 4], "IDAT", 4) == 0) {
            Bytes result(file.begin(), file.begin() + std::ptrdiff_t(p));
            result.insert(result.end(), chunk.begin(), chunk.end());
            result.insert(result.end(), file.begin() + std::ptrdiff_t(p), file.end());
            return result;
        }
        p += 12 + std::size_t(bigEndian(&file[p]));
    }
    return file;
}

// The file without its chunks of the given type.
inline Bytes withoutChunk(const Bytes& file, const char* type) {
    // The signature is copied unconditionally, so the file must have at least 8 bytes.
    Bytes result(file.begin(), file.begin() + 8);
    for (std::size_t p = 8; p + 12 <= file.size();) {
        std::size_t end = p + 12 + std::size_t(bigEndian(&file[p]));
        if (std::memcmp(&file[p + 4], type, 4) != 0) {
            result.insert(result.end(), file.begin() + std::ptrdiff_t(p),
                          file.begin() + std::ptrdiff_t(end));
        }
        p = end;
    }
    return result;
}

// A signature, a header and no pixel data, for images too large to exist.
inline Bytes headerOnly(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // The three zeros are the compression, filter and interlace methods; 0 in the last means not
    // interlaced.
    header.insert(header.end(), {std::uint8_t(bitDepth), std::uint8_t(colorType), 0, 0, 0});
    Bytes chunk = makeChunk("IHDR", header);
    file.insert(file.end(), chunk.begin(), chunk.end());
    for (const char* type : {"IDAT", "IEND"}) {
        Bytes empty = makeChunk(type, {});
        file.insert(file.end(), empty.begin(), empty.end());
    }
    return file;
}

// A whole file: `raw` holds each row's filter byte and samples, stored without compression
// (one deflate block, so at most 65535 bytes); `chunks` go before the image data.
inline Bytes pngFile(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType,
                     const Bytes& raw, const Bytes& chunks = {}) {
    Bytes file = headerOnly(width, height, bitDepth, colorType);
    // Keeps the signature and the header chunk (12 + 13 = 25 bytes) and cuts off the empty IDAT
    // and IEND that headerOnly appended.
    file.resize(8 + 25);
    file.insert(file.end(), chunks.begin(), chunks.end());
    const auto size = std::uint16_t(raw.size());
    // Two bytes of zlib header, then a final stored block: its length, low byte first, and the
    // complement of that length. For 300 bytes the last four are 0x2C, 0x01, 0xD3, 0xFE.
    Bytes zlib = {0x78,
                  0x01,
                  0x01,
                  std::uint8_t(size),
                  std::uint8_t(size >> 8),
                  std::uint8_t(~size),
                  std::uint8_t(~size >> 8)};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    // Adler-32 over the uncompressed bytes, which zlib expects after the data. For the bytes 1 and
    // 2, a goes 1, 2, 4 and b goes 0, 2, 6, giving 0x00060004.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(zlib, b << 16 | a);
    for (const Bytes& chunk : {makeChunk("IDAT", zlib), makeChunk("IEND", {})}) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// The xor comes before the multiplication, which wraps modulo 2^32; changing that order would
// change the hashes tests compare against.
inline std::uint32_t fnv1a(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

} // namespace korvel::testing
