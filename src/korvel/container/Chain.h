#pragma once

#include "korvel/container/Chainable.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <cstdint>
#include <type_traits>

namespace korvel::container {

/// What a chain does with an element it takes in and one it lets go. Elements are counted
/// objects by default; a chain of plain records specializes this for its element type,
/// before the chain type is first used.
template <typename T>
struct ChainOwnership {
    /// A chain takes a reference to an element it takes in.
    static void adopt(T* element) { element->acquire(); }
    /// A chain releases an element it lets go.
    static void dispose(T* element) { element->release(); }
};

/// An intrusive doubly linked list holding one reference to each of its elements.
template <typename T>
class Chain : public object::Object {
public:
    /// Walks the chain from the first element to the last.
    template <typename Element>
    class BasicIterator {
    public:
        /// The links the iterator walks.
        using Link = std::conditional_t<std::is_const_v<Element>, const Chainable<T>, Chainable<T>>;

        /// An iterator at `link`; the chain's sentinel is the end.
        explicit BasicIterator(Link* link) : link(link) {}

        /// The element the iterator is at.
        Element* operator*() const { return static_cast<Element*>(link); }
        /// Moves to the next element.
        BasicIterator& operator++() {
            link = link->next;
            return *this;
        }
        /// Whether both are at the same link.
        bool operator==(const BasicIterator&) const = default;

    private:
        Link* link;
    };

    /// Iterates over changeable elements.
    using Iterator = BasicIterator<T>;
    /// Iterates over elements that are only read.
    using ConstIterator = BasicIterator<const T>;

    Chain() {
        sentinel.chain = this;
        sentinel.next = sentinel.prev = &sentinel;
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() override;

    /// Links the element at the end and takes a reference to it. An element that is already
    /// in a chain of this kind moves here with the reference that chain held.
    Iterator append(T* element);
    /// Unlinks the element and drops the chain's reference; elements of other chains are
    /// left alone.
    void remove(T* element);
    /// Unlinks and lets go every element, first to last.
    void clear();

    /// The number of elements.
    std::int32_t count() const { return elementCount; }

    /// The first element.
    Iterator begin() { return Iterator(sentinel.next); }
    /// Past the last element.
    Iterator end() { return Iterator(&sentinel); }
    /// The first element.
    ConstIterator begin() const { return ConstIterator(sentinel.next); }
    /// Past the last element.
    ConstIterator end() const { return ConstIterator(&sentinel); }

    /// "Object:Chain".
    types::String getClassName() const override { return Object::getClassName() + ":Chain"; }

private:
    friend class Chainable<T>;

    void unlink(Chainable<T>* link);

    Chainable<T> sentinel;
    std::int32_t elementCount = 0;
};

template <typename T>
Chain<T>::~Chain() {
    clear();
    sentinel.chain = nullptr;
}

template <typename T>
typename Chain<T>::Iterator Chain<T>::append(T* element) {
    Chainable<T>* link = element;
    if (link->chain != nullptr) {
        link->chain->unlink(link);
    } else {
        ChainOwnership<T>::adopt(element);
    }
    link->chain = this;
    link->prev = sentinel.prev;
    link->next = &sentinel;
    sentinel.prev->next = link;
    sentinel.prev = link;
    ++elementCount;
    return Iterator(link);
}

template <typename T>
void Chain<T>::remove(T* element) {
    if (element == nullptr) {
        return;
    }
    Chainable<T>* link = element;
    if (link->chain != this) {
        return;
    }
    unlink(link);
    ChainOwnership<T>::dispose(element);
}

/// Each element leaves the chain before it is let go, so whatever its release does, it finds
/// the chain consistent.
template <typename T>
void Chain<T>::clear() {
    while (sentinel.next != &sentinel) {
        Chainable<T>* link = sentinel.next;
        unlink(link);
        ChainOwnership<T>::dispose(static_cast<T*>(link));
    }
}

template <typename T>
void Chain<T>::unlink(Chainable<T>* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->chain = nullptr;
    link->next = nullptr;
    link->prev = nullptr;
    --elementCount;
}

template <typename T>
Chainable<T>::~Chainable() {
    if (chain != nullptr) {
        chain->unlink(this);
    }
}

} // namespace korvel::container
