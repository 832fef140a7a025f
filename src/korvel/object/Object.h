#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel::types {
class String;
} // namespace korvel::types

namespace korvel::object {

class Class;

// The root of every framework class: a reference count and the class's run-time name.
// Objects made with new start with one reference; release() at the last one deletes them.
// Embedded and automatic objects are destroyed by their owner and never released.
class Object {
public:
    Object() = default;
    // A copy is a new object with its own count and no owned blocks.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    virtual types::String getName() const;
    virtual types::String toString() const;
    virtual bool isValid() const;
    virtual types::String getClassName() const;

    void acquire() { ++referenceCount; }
    void release();

    Class getClass() const;

    // Storage of `size` bytes that belongs to this object and is freed when it is destroyed.
    void* allocateOwned(std::size_t size);

private:
    std::int32_t referenceCount = 1;
    // Each block starts with two words: its own size and the link to the next block.
    void* ownedBlocks = nullptr;
};

} // namespace korvel::object

// Every operation of Object yields a String, so whoever sees Object sees String too.
#include "korvel/types/String.h"
