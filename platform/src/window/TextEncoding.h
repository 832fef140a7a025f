#pragma once

// Conversions between the encodings text crosses on its way to and from other programs: UTF-8
// on X, UTF-16 and ISO 8859-1 in the clipboard's formats. Text from outside is cleaned here.

#include <string>
#include <string_view>

namespace korvel::platform {

// The code points of `utf8`; each invalid sequence becomes U+FFFD.
std::u32string codePointsOf(std::string_view utf8);
// `bytes` as UTF-8 that can be stored: invalid sequences become U+FFFD, NULs are dropped.
std::string cleanUtf8(std::string_view bytes);
// ISO 8859-1 text, NULs dropped, as UTF-8.
std::string utf8FromLatin1(std::string_view latin1);
// Characters beyond ISO 8859-1 become '?', as Windows does for text it cannot convert.
std::string latin1FromUtf8(std::string_view utf8);
std::u16string utf16FromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);
// Windows ends lines with CR LF, X with LF.
std::string withCrLf(std::string_view text);
std::string withoutCrLf(std::string_view text);

} // namespace korvel::platform
