#pragma once

namespace korvel::container {

template <typename T>
class Chain;

/// The link that makes a T chainable. A class with two Chainable bases of different kinds
/// sits in two chains at once, each through its own link.
template <typename T>
class Chainable {
public:
    Chainable() = default;
    /// A copy is a new element: it is in no chain.
    Chainable(const Chainable&) noexcept {}
    /// Assigns nothing: each element keeps its own links.
    Chainable& operator=(const Chainable&) noexcept { return *this; }
    /// An element destroyed while linked leaves its chain; it releases nothing.
    ~Chainable();

private:
    friend class Chain<T>;

    Chain<T>* chain = nullptr;
    Chainable* next = nullptr;
    Chainable* prev = nullptr;
};

} // namespace korvel::container

// Chainable's destructor needs the whole Chain.
#include "korvel/container/Chain.h"
