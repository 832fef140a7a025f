#include "window/TextEncoding.h"

namespace korvel::platform {

namespace {

constexpr char32_t replacement = 0xFFFD;

// The code point that starts `text` at `at`, moving `at` past it; U+FFFD for each invalid
// sequence, as far as it is a prefix of a valid one.
char32_t decode(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) {
        return lead;
    }
    int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length == 0) {
        return replacement;
    }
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
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (next < low || next > high) {
            return replacement;
        }
        value = value << 6 | (next & 0x3F);
        ++at;
    }
    return value;
}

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

} // namespace

std::u32string codePointsOf(std::string_view utf8) {
    std::u32string result;
    for (std::size_t at = 0; at < utf8.size();) {
        result += decode(utf8, at);
    }
    return result;
}

std::string cleanUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (char32_t c : codePointsOf(bytes)) {
        if (c != 0) {
            append(result, c);
        }
    }
    return result;
}

std::string utf8FromLatin1(std::string_view latin1) {
    std::string result;
    result.reserve(latin1.size());
    for (char c : latin1) {
        if (c != '\0') {
            append(result, static_cast<unsigned char>(c));
        }
    }
    return result;
}

std::string latin1FromUtf8(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (char32_t c : codePointsOf(utf8)) {
        result += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return result;
}

std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string result;
    result.reserve(utf8.size());
    for (char32_t c : codePointsOf(utf8)) {
        if (c >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(c);
        }
    }
    return result;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string result;
    result.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

std::string withoutCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

} // namespace korvel::platform
