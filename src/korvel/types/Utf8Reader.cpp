#include "korvel/types/Utf8Reader.h"

namespace korvel::types {

namespace {

// What a lead byte asks of the bytes after it: how many follow and the range the first of
// them must lie in. The narrowed ranges after E0, ED, F0 and F4 are what rules out overlong
// forms, surrogates and values above U+10FFFF, without decoding them first.
struct Lead {
    int following;
    unsigned char lowest;
    unsigned char highest;
};

Lead leadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {1, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {2, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {2, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {3, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {3, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

} // namespace

char32_t Utf8Reader::next() {
    if (atEnd()) {
        return replacementCharacter;
    }
    const unsigned char first = bytes[position++];
    if (encoding == TextEncoding::Latin1 || first < 0x80) {
        return first;
    }
    Lead lead = leadOf(first);
    if (lead.following == 0) {
        return replacementCharacter;
    }
    char32_t character = first & (0x3F >> lead.following);
    for (int i = 0; i < lead.following; ++i) {
        // A byte that cannot continue the sequence is left to start the next character.
        if (atEnd() || bytes[position] < lead.lowest || bytes[position] > lead.highest) {
            return replacementCharacter;
        }
        character = (character << 6) | (bytes[position++] & 0x3F);
        lead.lowest = 0x80;
        lead.highest = 0xBF;
    }
    return character;
}

std::size_t encodeUtf8(char32_t character, char (&bytes)[4]) {
    if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) {
        character = replacementCharacter;
    }
    auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
    if (character < 0x80) {
        bytes[0] = byte(character);
        return 1;
    }
    if (character < 0x800) {
        bytes[0] = byte(0xC0 | (character >> 6));
        bytes[1] = byte(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        bytes[0] = byte(0xE0 | (character >> 12));
        bytes[1] = byte(0x80 | ((character >> 6) & 0x3F));
        bytes[2] = byte(0x80 | (character & 0x3F));
        return 3;
    }
    bytes[0] = byte(0xF0 | (character >> 18));
    bytes[1] = byte(0x80 | ((character >> 12) & 0x3F));
    bytes[2] = byte(0x80 | ((character >> 6) & 0x3F));
    bytes[3] = byte(0x80 | (character & 0x3F));
    return 4;
}

} // namespace korvel::types
