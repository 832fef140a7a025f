// Feeds arbitrary bytes to Utf8Reader: every read must stay inside the input, take one to
// four bytes, and give a scalar value whose UTF-8 form is the bytes it took, or U+FFFD for
// bytes that are no such form.

#include "korvel/types/Utf8Reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so a read past its end is caught.
    std::vector<char> bytes(data, data + size);
    korvel::types::Utf8Reader reader(bytes.data(), bytes.size());
    while (!reader.atEnd()) {
        const std::size_t start = reader.offset();
        const char32_t character = reader.next();
        const std::size_t taken = reader.offset() - start;
        if (taken < 1 || taken > 4 || character > 0x10FFFF ||
            (character >= 0xD800 && character <= 0xDFFF)) {
            __builtin_trap();
        }
        char encoded[4];
        const std::size_t length = korvel::types::encodeUtf8(character, encoded);
        const bool same = length == taken && std::memcmp(encoded, bytes.data() + start, taken) == 0;
        if (!same && (character != korvel::types::replacementCharacter || taken > 3)) {
            __builtin_trap();
        }
    }
    korvel::types::Utf8Reader latin1(bytes.data(), bytes.size(),
                                     korvel::types::TextEncoding::Latin1);
    for (std::size_t i = 0; i < size; ++i) {
        if (latin1.next() != data[i]) {
            __builtin_trap();
        }
    }
    return 0;
}
