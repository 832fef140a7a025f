#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel::types {

/// How the bytes of a text are read as characters.
enum class TextEncoding : std::uint8_t {
    Utf8,
    /// Every byte is the character of its own value, as fonts of 256 codes draw them.
    Latin1,
};

inline constexpr char32_t replacementCharacter = U'\uFFFD';

/// Reads the characters of a byte range one at a time, never past its end. As UTF-8 every
/// ill-formed part reads as U+FFFD, one per maximal ill-formed subpart as Unicode recommends:
/// a stray continuation byte, a byte no sequence starts with, a sequence cut short by the
/// end or by a byte that cannot continue it, an overlong form, a surrogate and a value above
/// U+10FFFF.
class Utf8Reader {
public:
    /// A reader over `size` bytes of text in the given encoding.
    Utf8Reader(const char* text, std::size_t size, TextEncoding encoding = TextEncoding::Utf8)
        : bytes(reinterpret_cast<const unsigned char*>(text)), size(size), encoding(encoding) {}

    /// Whether every byte has been read.
    bool atEnd() const { return position >= size; }
    /// The byte offset of the character `next` reads.
    std::size_t offset() const { return position; }
    /// The next character; U+FFFD at the end.
    char32_t next();

private:
    const unsigned char* bytes;
    std::size_t size;
    std::size_t position = 0;
    TextEncoding encoding;
};

/// Writes the UTF-8 form of `character` (U+FFFD for a surrogate or a value above U+10FFFF)
/// and returns its length, 1 to 4 bytes.
std::size_t encodeUtf8(char32_t character, char (&bytes)[4]);

} // namespace korvel::types
