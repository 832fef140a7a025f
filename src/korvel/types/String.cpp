/*
 * Keeps text in an owned, null-terminated heap buffer with an explicit length, and drops the
 * buffer when empty text is assigned. Copies and concatenations go through the two-part
 * constructor and assignments through assign(), while append() extends the text in place when it
 * fits. Wherever a buffer is allocated, capacityFor() sets its size and leaves room for the
 * terminator.
 */
#include "korvel/types/String.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace korvel::types {

namespace {

constexpr std::uint32_t smallCapacity = 64;
// Lengths stay below this, so the largest capacity capacityFor() can give is 2^29, well inside 32
// bits.
constexpr std::size_t lengthLimit = std::size_t{1} << 29;
constexpr char emptyText[] = "";

std::uint32_t checkedLength(std::size_t length) {
    if (length >= lengthLimit) {
        throw std::length_error("korvel::types::String: text of 2^29 bytes or more");
    }
    return static_cast<std::uint32_t>(length);
}

std::uint32_t lengthOf(const char* text) {
    return text == nullptr ? 0 : checkedLength(std::strlen(text));
}

} // namespace

std::uint32_t String::capacityFor(std::uint32_t length) {
    if (length == 0) {
        return 0;
    }
    if (length < smallCapacity) {
        return smallCapacity;
    }
    // Capacity grows in quarters of the highest power of two and lands strictly above the length,
    // so the terminator fits: 100 gives 64 + 3 * 16 = 112, and 127 gives 64 + 4 * 16 = 128.
    const std::uint32_t highest = std::bit_floor(length);
    const std::uint32_t step = highest / 4;
    return highest + ((length - highest) / step + 1) * step;
}

String::String(const char* text) : String(text, lengthOf(text), nullptr, 0) {}

String::String(const String& other) : String(other.buffer, other.textLength, nullptr, 0) {}

String::String(const char* first, std::uint32_t firstLength, const char* second,
               std::uint32_t secondLength) {
    const std::uint32_t length = checkedLength(std::size_t{firstLength} + secondLength);
    if (length == 0) {
        return;
    }
    bufferCapacity = capacityFor(length);
    buffer = new char[bufferCapacity];
    std::copy_n(first, firstLength, buffer);
    std::copy_n(second, secondLength, buffer + firstLength);
    buffer[length] = '\0';
    textLength = length;
}

String::~String() {
    delete[] buffer;
    buffer = nullptr;
    bufferCapacity = 0;
    textLength = 0;
}

String& String::operator=(const String& other) {
    assign(other.buffer, other.textLength);
    return *this;
}

String& String::operator=(const char* text) {
    assign(text, lengthOf(text));
    return *this;
}

// The text may lie inside this string's own buffer, so the old buffer goes last.
void String::assign(const char* text, std::uint32_t length) {
    if (length == 0) {
        delete[] buffer;
        buffer = nullptr;
        bufferCapacity = 0;
    } else if (length < bufferCapacity) {
        // The strict comparison above leaves a byte for the terminator, and memmove copes with
        // text that overlaps the buffer.
        std::memmove(buffer, text, length);
        buffer[length] = '\0';
    } else {
        const std::uint32_t capacity = capacityFor(length);
        // Allocating before anything is changed means that a throwing new leaves the old text
        // intact.
        char* storage = new char[capacity];
        std::memcpy(storage, text, length);
        storage[length] = '\0';
        delete[] buffer;
        buffer = storage;
        bufferCapacity = capacity;
    }
    textLength = length;
}

String& String::append(const char* text) {
    const std::uint32_t added = lengthOf(text);
    if (added == 0) {
        return *this;
    }
    if (buffer == nullptr) {
        assign(text, added);
        return *this;
    }
    const std::uint32_t length = checkedLength(std::size_t{textLength} + added);
    if (length < bufferCapacity) {
        // Appending a string to itself works: for "abc" the added length 3 was measured before the
        // copy to offset 3 overwrites the old terminator, and a new one is written at 6
        // afterwards.
        std::memmove(buffer + textLength, text, added);
    } else {
        const std::uint32_t capacity = capacityFor(length);
        char* storage = new char[capacity];
        std::memcpy(storage, buffer, textLength);
        std::memcpy(storage + textLength, text, added);
        // Freed only after both copies, since text may point into the old buffer.
        delete[] buffer;
        buffer = storage;
        bufferCapacity = capacity;
    }
    buffer[length] = '\0';
    textLength = length;
    return *this;
}

String String::toLowerCase() const {
    String lower(*this);
    for (std::uint32_t i = 0; i < lower.textLength; ++i) {
        // Only ASCII capitals change; other bytes, including those of multibyte characters, stay
        // as they are.
        if (lower.buffer[i] >= 'A' && lower.buffer[i] <= 'Z') {
            lower.buffer[i] = static_cast<char>(lower.buffer[i] - 'A' + 'a');
        }
    }
    return lower;
}

bool String::operator==(const String& other) const {
    // Two empty strings compare equal without memcmp, whose pointers could be null then.
    return textLength == other.textLength &&
           (textLength == 0 || std::memcmp(buffer, other.buffer, textLength) == 0);
}

const char* String::c_str() const {
    // The result is never null, but it goes stale once the string reallocates or is destroyed.
    return buffer != nullptr ? buffer : emptyText;
}

String String::getName() const {
    return *this;
}

String String::toString() const {
    return *this;
}

String String::getClassName() const {
    return Object::getClassName() + ":String";
}

String operator+(const String& a, const char* b) {
    return String(a.buffer, a.textLength, b, lengthOf(b));
}

String operator+(const String& a, const String& b) {
    return String(a.buffer, a.textLength, b.buffer, b.textLength);
}

} // namespace korvel::types
