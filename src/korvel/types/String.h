#pragma once

#include "korvel/object/Object.h"

#include <cstdint>

namespace korvel::types {

/// Owned 8-bit text with a terminating NUL. Storage grows in coarse steps (see capacityFor)
/// and never shrinks except to nothing; an empty string made by construction, copy or
/// assignment has no storage at all.
class String : public object::Object {
public:
    String() = default;
    /// A null text counts as empty.
    String(const char* text);
    /// A copy of the text.
    String(const String& other);
    ~String() override;

    /// Takes a copy of the text.
    String& operator=(const String& other);
    /// Takes a copy of a null-terminated text.
    String& operator=(const char* text);

    /// Adds a null-terminated text at the end.
    String& append(const char* text);
    /// The text with ASCII capitals made small.
    String toLowerCase() const;

    /// Whether both texts are the same bytes.
    bool operator==(const String& other) const;

    /// Never null: a string without storage yields an empty text.
    const char* c_str() const;
    /// The bytes of the text, without the terminating null.
    std::uint32_t length() const { return textLength; }
    /// The bytes the buffer holds before it must grow.
    std::uint32_t capacity() const { return bufferCapacity; }

    String getName() const override;
    String toString() const override;
    String getClassName() const override;

    /// Bytes of storage for a text of `length` characters: none for 0, 64 below 64, else
    /// the first step of a quarter of the highest set bit that lies above `length`.
    static std::uint32_t capacityFor(std::uint32_t length);

    friend String operator+(const String& a, const char* b);
    friend String operator+(const String& a, const String& b);

private:
    String(const char* first, std::uint32_t firstLength, const char* second,
           std::uint32_t secondLength);

    void assign(const char* text, std::uint32_t length);

    char* buffer = nullptr;
    std::uint32_t bufferCapacity = 0;
    std::uint32_t textLength = 0;
};

} // namespace korvel::types
