/*
 * Converts text between UTF-8, UTF-16 and ISO 8859-1 and between the two line endings, returning a
 * new string each time and keeping no state. The functions that read UTF-8 share decode() through
 * forEachCodePoint(), so they agree on where an invalid sequence ends. The line-ending functions
 * work on plain bytes, which is enough because the CR and LF bytes do not occur inside a longer
 * UTF-8 sequence.
 */
#include "window/TextEncoding.h"

#include <algorithm>

namespace korvel::platform {

namespace {

constexpr char32_t replacement = 0xFFFD;

// The code point that starts `text` at `at`, moving `at` past it; U+FFFD for each invalid
// sequence, as far as it is a prefix of a valid one.
char32_t decode(std::string_view text, std::size_t& at) {
    // char may be signed; without the cast, bytes from 0x80 up would compare as negative numbers.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) {
        return lead;
    }
    // 0x80 to 0xBF cannot start a sequence, 0xC0 and 0xC1 would only start overlong ones, and 0xF5
    // and up would pass U+10FFFF.
    int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length == 0) {
        return replacement;
    }
    // Keeps the payload bits of the lead: five, four or three for lengths 2, 3 and 4. For E2 82 AC
    // the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t value = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (at >= text.size()) {
            return replacement;
        }
        unsigned char next = byte(at);
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (i == 1) {
            // E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be the surrogate
            // U+D800; F4 90 80 80 would be 0x110000.
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (next < low || next > high) {
            // The byte that does not fit is left unread and starts the next code point: E2 82 41
            // gives U+FFFD and then 'A'.
            return replacement;
        }
        value = value << 6 | (next & 0x3F);
        ++at;
    }
    return value;
}

// Does not check `c`: callers must pass no surrogates and nothing above U+10FFFF. U+00E9 becomes
// C3 A9.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Calls `use` with each code point of `text` and the bytes it came from.
template <typename Use>
void forEachCodePoint(std::string_view text, Use use) {
    // The loop ends because decode() moves `at` by at least one byte, even for invalid input.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t start = at;
        char32_t c = decode(text, at);
        use(c, start, at);
    }
}

} // namespace

std::u32string codePointsOf(std::string_view utf8) {
    std::u32string result;
    forEachCodePoint(utf8, [&](char32_t c, std::size_t, std::size_t) { result += c; });
    return result;
}

// Valid runs are copied whole.
std::string cleanUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    std::size_t run = 0;
    forEachCodePoint(bytes, [&](char32_t c, std::size_t start, std::size_t end) {
        // A U+FFFD that was validly encoded in the input also lands here and is written back as
        // the same character.
        if (c == 0 || c == replacement) {
            result.append(bytes.substr(run, start - run));
            if (c == replacement) {
                append(result, c);
            }
            run = end;
        }
    });
    result.append(bytes.substr(run));
    return result;
}

std::string utf8FromLatin1(std::string_view latin1) {
    std::string result;
    result.reserve(latin1.size());
    for (char c : latin1) {
        if (c != '\0') {
            // ISO 8859-1 bytes equal the first 256 code points, so widening is the whole
            // conversion; going through unsigned char keeps 0xE9 from turning negative.
            append(result, static_cast<unsigned char>(c));
        }
    }
    return result;
}

std::string latin1FromUtf8(std::string_view utf8) {
    // Each code point takes at least one byte of input, so the index cannot run past this size;
    // the excess is cut off at the end.
    std::string result(utf8.size(), '\0');
    std::size_t length = 0;
    forEachCodePoint(utf8, [&](char32_t c, std::size_t, std::size_t) {
        result[length++] = c <= 0xFF ? static_cast<char>(c) : '?';
    });
    result.resize(length);
    return result;
}

// No code point takes more UTF-16 units than UTF-8 bytes.
std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string result(utf8.size(), u'\0');
    std::size_t length = 0;
    forEachCodePoint(utf8, [&](char32_t c, std::size_t, std::size_t) {
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, and its lower
            // ten, 0x200, give DE00.
            result[length++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            result[length++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result[length++] = static_cast<char16_t>(c);
        }
    });
    result.resize(length);
    return result;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string result;
    result.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Joins the two halves, D83D DE00 into U+1F600, and steps over the second so that the
            // loop does not take it for an unpaired one.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacement;
        }
        append(result, c);
    }
    return result;
}

std::string withCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t line = std::min(text.find('\n', at), text.size());
        result.append(text.substr(at, line - at));
        if (line < text.size()) {
            // A line that already ends with CR gets only the LF, so text with CR LF endings comes
            // through unchanged.
            result += line > 0 && text[line - 1] == '\r' ? "\n" : "\r\n";
        }
        // After a last line without LF this is one past the size, which ends the loop.
        at = line + 1;
    }
    return result;
}

std::string withoutCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF goes; a lone CR stays, and CR CR LF becomes CR LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

} // namespace korvel::platform
