/*
 * Implements reference-counted lifetime and per-object storage: blocks from allocateOwned() form a
 * linked list that the destructor frees, and the default names go through a temporary Class built
 * from the virtual getClassName().
 */
#include "korvel/object/Object.h"

#include "korvel/object/Class.h"

#include <new>

namespace korvel::object {

namespace {

struct BlockHeader {
    std::size_t size;
    void* next;
};

} // namespace

Object::~Object() {
    while (ownedBlocks != nullptr) {
        auto* block = static_cast<BlockHeader*>(ownedBlocks);
        // The link is read before the block holding it is freed.
        ownedBlocks = block->next;
        ::operator delete(block, sizeof(BlockHeader) + block->size);
    }
}

types::String Object::getName() const {
    return getClass().getName();
}

types::String Object::toString() const {
    return getClass().toString();
}

bool Object::isValid() const {
    return true;
}

types::String Object::getClassName() const {
    return "Object";
}

void Object::release() {
    if (referenceCount == 1) {
        delete this;
        return;
    }
    --referenceCount;
}

Class Object::getClass() const {
    return Class(*this);
}

void* Object::allocateOwned(std::size_t size) {
    auto* block = static_cast<BlockHeader*>(::operator new(sizeof(BlockHeader) + size));
    block->size = size;
    block->next = ownedBlocks;
    ownedBlocks = block;
    // The caller's bytes start just past the header, so this pointer must not be passed to delete.
    return block + 1;
}

} // namespace korvel::object
