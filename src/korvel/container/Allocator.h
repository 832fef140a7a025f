#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace korvel::container {

/// A pool of storage for single items of T. Items come from blocks of 64, 64, 128, 256 ...
/// items; a freed item goes to the head of the free list and is the next one handed out.
template <typename T>
class Allocator : public object::Object {
public:
    Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    ~Allocator() override;

    /// Uninitialised storage for one T; the caller constructs the object in place.
    void* allocate();
    /// Takes back an item whose object the caller has already destroyed.
    void free(void* item);

    types::String getClassName() const override { return Object::getClassName() + ":Allocator"; }

private:
    static constexpr std::size_t roundUp(std::size_t size, std::size_t alignment) {
        return (size + alignment - 1) / alignment * alignment;
    }

    // A free item holds the free-list link in its first word, so an item is never smaller
    // than a pointer nor less aligned than one.
    static constexpr std::size_t itemAlignment = std::max(alignof(T), alignof(void*));
    static constexpr std::size_t itemSize =
        roundUp(std::max(sizeof(T), sizeof(void*)), itemAlignment);
    static constexpr std::size_t firstItemOffset = roundUp(sizeof(void*), itemAlignment);
    static constexpr std::int32_t firstBlockItems = 64;

    static void*& link(void* word) { return *static_cast<void**>(word); }
    static std::byte* firstItem(void* block) {
        return static_cast<std::byte*>(block) + firstItemOffset;
    }

    void* addBlock(std::int32_t items);
    void grow();

    void* firstBlock = nullptr;
    void* lastBlock = nullptr;
    void* freeHead = nullptr;
    std::int32_t nextBlockItems = firstBlockItems;
};

template <typename T>
Allocator<T>::Allocator() {
    firstBlock = lastBlock = addBlock(firstBlockItems);
}

/// The blocks go back to the heap with the pool; no item may be used after that.
template <typename T>
Allocator<T>::~Allocator() {
    void* block = firstBlock;
    while (block != nullptr) {
        void* next = link(block);
        ::operator delete (block, std::align_val_t{itemAlignment});
        block = next;
    }
}

template <typename T>
void* Allocator<T>::allocate() {
    if (freeHead == nullptr) {
        grow();
    }
    void* item = freeHead;
    freeHead = link(item);
    return item;
}

template <typename T>
void Allocator<T>::free(void* item) {
    if (item == nullptr) {
        return;
    }
    link(item) = freeHead;
    freeHead = item;
}

/// Makes a block of `items` items threaded in address order in front of the free list.
template <typename T>
void* Allocator<T>::addBlock(std::int32_t items) {
    std::size_t bytes = firstItemOffset + itemSize * static_cast<std::size_t>(items);
    void* block = ::operator new (bytes, std::align_val_t{itemAlignment});
    link(block) = nullptr;
    std::byte* item = firstItem(block);
    for (std::int32_t i = 1; i < items; ++i, item += itemSize) {
        link(item) = item + itemSize;
    }
    link(item) = freeHead;
    freeHead = firstItem(block);
    return block;
}

template <typename T>
void Allocator<T>::grow() {
    void* block = addBlock(nextBlockItems);
    link(lastBlock) = block;
    lastBlock = block;
    if (nextBlockItems <= std::numeric_limits<std::int32_t>::max() / 2) {
        nextBlockItems *= 2;
    }
}

} // namespace korvel::container
