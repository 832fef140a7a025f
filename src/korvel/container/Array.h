#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace korvel::container {

/// A growable array of T held by value in one heap block. Elements are relocatable: growing
/// moves them by copying their bytes, without running a constructor or destructor.
template <typename T>
class Array : public object::Object {
public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() override { clear(); }

    /// Makes the array hold exactly `n` elements; new places are default-constructed.
    void resize(std::uint32_t n);
    /// Destroys every element and keeps the storage.
    void clear();

    /// The element at `index`, which must be below count().
    T& operator[](std::uint32_t index) { return data[index]; }
    /// The element at `index`, which must be below count().
    const T& operator[](std::uint32_t index) const { return data[index]; }

    /// The number of elements.
    std::uint32_t count() const { return elementCount; }
    /// The elements the storage holds before it must grow.
    std::uint32_t capacity() const { return placeCount; }

    types::String getClassName() const override { return Object::getClassName() + ":Array"; }

private:
    static constexpr std::uint32_t minimumStep = 4;
    static constexpr std::uint32_t maximumStep = 1024;

    static T* allocatePlaces(std::uint32_t places) { return std::allocator<T>().allocate(places); }
    static void freePlaces(T* places, std::uint32_t count) {
        std::allocator<T>().deallocate(places, count);
    }

    void grow(std::uint32_t n);

    std::uint32_t elementCount = 0;
    std::uint32_t placeCount = 0;
    T* data = nullptr;
};

template <typename T>
void Array<T>::resize(std::uint32_t n) {
    if (n == 0) {
        clear();
    } else if (n > placeCount) {
        grow(n);
    } else {
        if (n > elementCount) {
            std::uninitialized_value_construct(data + elementCount, data + n);
        } else {
            std::destroy(data + n, data + elementCount);
        }
        elementCount = n;
    }
}

template <typename T>
void Array<T>::clear() {
    if (data == nullptr) {
        return;
    }
    std::destroy(data, data + elementCount);
    freePlaces(data, placeCount);
    data = nullptr;
    elementCount = 0;
    placeCount = 0;
}

/// A new array takes exactly `n` places; a full one grows by its count clamped to 4..1024,
/// or straight to `n` when that is more.
template <typename T>
void Array<T>::grow(std::uint32_t n) {
    std::uint32_t places = n;
    if (data != nullptr) {
        std::uint32_t grown = placeCount + std::clamp(elementCount, minimumStep, maximumStep);
        places = std::max(n, grown);
    }
    T* fresh = allocatePlaces(places);
    try {
        std::uninitialized_value_construct(fresh + elementCount, fresh + n);
    } catch (...) {
        freePlaces(fresh, places);
        throw;
    }
    if (data != nullptr) {
        std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data),
                    sizeof(T) * elementCount);
        freePlaces(data, placeCount);
    }
    data = fresh;
    placeCount = places;
    elementCount = n;
}

} // namespace korvel::container
