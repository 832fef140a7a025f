#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel::types {
class String;
} // namespace korvel::types

namespace korvel::object {

class Class;

/// The root of every framework class: a reference count and the class's run-time name.
/// Objects made with new start with one reference; release() at the last one deletes them.
/// Embedded and automatic objects are destroyed by their owner and never released.
class Object {
public:
    /// A new object with one reference.
    Object() = default;
    /// A copy is a new object with its own count and no owned blocks.
    Object(const Object&) noexcept {}
    /// Assigns nothing: each object keeps its own count and owned blocks.
    Object& operator=(const Object&) noexcept { return *this; }
    /// Frees the owned blocks.
    virtual ~Object();

    /// The object's short name; empty unless a class names its objects.
    virtual types::String getName() const;
    /// The object as text; its name unless a class says more.
    virtual types::String toString() const;
    /// Whether the object is usable; true unless a class says otherwise.
    virtual bool isValid() const;
    /// The run-time class name, the chain of class names from "Object" down, joined by ":".
    virtual types::String getClassName() const;

    /// Takes one more reference.
    void acquire() { ++referenceCount; }
    /// Gives one reference back; the last one deletes the object.
    void release();

    /// The run-time class of the object, from its class name.
    Class getClass() const;

    /// Storage of `size` bytes that belongs to this object and is freed when it is destroyed.
    void* allocateOwned(std::size_t size);

private:
    std::int32_t referenceCount = 1;
    // Each block starts with two words: its own size and the link to the next block.
    void* ownedBlocks = nullptr;
};

} // namespace korvel::object

// Every operation of Object yields a String, so whoever sees Object sees String too.
#include "korvel/types/String.h"
