#pragma once

#include "korvel/container/Allocator.h"
#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <cstdint>
#include <functional>
#include <new>

namespace korvel::container {

/// An ordered map kept as a treap: a search tree on the keys whose random node priorities
/// are in heap order, so the tree stays balanced on average. Nodes come from the map's own
/// pool. Values are plain: the map never destroys or releases what a value points to.
template <typename K, typename V>
class Map : public object::Object {
public:
    /// One entry: its value, key and place in the tree.
    struct Node {
        /// The entry's value.
        V value;
        /// The entry's key.
        K key;
        /// The random priority that keeps the tree balanced.
        std::uint32_t priority;
        /// The subtree of smaller keys.
        Node* left;
        /// The subtree of larger keys.
        Node* right;
        /// The node above, or null at the root.
        Node* parent;
    };

    /// In-order (ascending key) iteration over the nodes.
    template <typename N>
    class BasicIterator {
    public:
        /// An iterator at `node`; null is the end.
        explicit BasicIterator(N* node) : node(node) {}

        /// The node the iterator is at.
        N& operator*() const { return *node; }
        /// The node the iterator is at.
        N* operator->() const { return node; }
        /// Moves to the node of the next larger key.
        BasicIterator& operator++();
        /// Whether both are at the same node.
        bool operator==(const BasicIterator&) const = default;

    private:
        N* node;
    };

    /// Iterates over changeable nodes.
    using Iterator = BasicIterator<Node>;
    /// Iterates over nodes that are only read.
    using ConstIterator = BasicIterator<const Node>;

    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map() override { clear(); }

    /// Adds `key` with `value`, or replaces the value of an existing `key`.
    Iterator insert(const K& key, const V& value);
    /// The node of `key`, or end().
    Iterator find(const K& key) { return Iterator(lookup(key)); }
    /// The node of `key`, or end().
    ConstIterator find(const K& key) const { return ConstIterator(lookup(key)); }
    /// Returns every node to the pool.
    void clear();

    /// The number of entries.
    std::int32_t count() const { return nodeCount; }

    /// The entry of the smallest key.
    Iterator begin() { return Iterator(leftmost(root)); }
    /// Past the entry of the largest key.
    Iterator end() { return Iterator(nullptr); }
    /// The entry of the smallest key.
    ConstIterator begin() const { return ConstIterator(leftmost(root)); }
    /// Past the entry of the largest key.
    ConstIterator end() const { return ConstIterator(nullptr); }

    types::String getClassName() const override { return Object::getClassName() + ":Map"; }

private:
    static bool less(const K& a, const K& b) { return std::less<K>()(a, b); }
    static Node* leftmost(Node* node);

    Node* lookup(const K& key) const;
    Node* makeNode(const K& key, const V& value, Node* parent);
    std::uint32_t drawPriority();
    void rise(Node* node);

    Node* root = nullptr;
    std::int32_t nodeCount = 0;
    std::uint32_t seed = 0x2545F491u;
    // Members are destroyed after the destructor's body, so clear() still finds the pool alive.
    // The pool reserves its first block at once, even for a map that stays empty.
    Allocator<Node> nodes;
};

// The successor is the leftmost node of the right subtree or, without one, the first ancestor
// reached from its left side. With 2 above 1 and 3, the steps go 1 to 2, 2 to 3, then from 3 up
// past 2 to null, which is end(). The end iterator itself must not be advanced.
template <typename K, typename V>
template <typename N>
typename Map<K, V>::template BasicIterator<N>& Map<K, V>::BasicIterator<N>::operator++() {
    if (node->right != nullptr) {
        node = leftmost(node->right);
        return *this;
    }
    N* from = node;
    node = node->parent;
    while (node != nullptr && node->right == from) {
        from = node;
        node = node->parent;
    }
    return *this;
}

template <typename K, typename V>
typename Map<K, V>::Iterator Map<K, V>::insert(const K& key, const V& value) {
    if (root == nullptr) {
        root = makeNode(key, value, nullptr);
        ++nodeCount;
        return Iterator(root);
    }
    Node* node = root;
    while (true) {
        // Keys count as equal when neither is less than the other, so K needs no equality
        // operator. The existing node keeps its key, priority and place.
        if (!less(node->key, key) && !less(key, node->key)) {
            node->value = value;
            return Iterator(node);
        }
        // A reference to the parent's own link, so the assignment below hooks the new node into
        // the tree. If makeNode() throws, the link stays null and the count unchanged.
        Node*& child = less(node->key, key) ? node->right : node->left;
        if (child == nullptr) {
            child = makeNode(key, value, node);
            node = child;
            break;
        }
        node = child;
    }
    rise(node);
    ++nodeCount;
    return Iterator(node);
}

/// Leaves first, left before right, so no recursion and no extra storage is needed.
template <typename K, typename V>
void Map<K, V>::clear() {
    Node* node = root;
    while (node != nullptr) {
        if (node->left != nullptr) {
            node = node->left;
        } else if (node->right != nullptr) {
            node = node->right;
        } else {
            Node* parent = node->parent;
            // Cutting the parent's link keeps the walk from descending into the freed node again;
            // the parent then becomes a leaf or offers its right side next.
            if (parent != nullptr) {
                (parent->left == node ? parent->left : parent->right) = nullptr;
            }
            // Destroyed before free(), which overwrites the start of the storage with the
            // free-list link.
            node->~Node();
            nodes.free(node);
            node = parent;
        }
    }
    root = nullptr;
    nodeCount = 0;
}

template <typename K, typename V>
typename Map<K, V>::Node* Map<K, V>::leftmost(Node* node) {
    if (node != nullptr) {
        while (node->left != nullptr) {
            node = node->left;
        }
    }
    return node;
}

template <typename K, typename V>
typename Map<K, V>::Node* Map<K, V>::lookup(const K& key) const {
    Node* node = root;
    while (node != nullptr) {
        if (less(node->key, key)) {
            node = node->right;
        } else if (less(key, node->key)) {
            node = node->left;
        } else {
            break;
        }
    }
    return node;
}

template <typename K, typename V>
typename Map<K, V>::Node* Map<K, V>::makeNode(const K& key, const V& value, Node* parent) {
    void* place = nodes.allocate();
    Node* node;
    try {
        // Copying the value or key may throw; the storage then goes back to the pool before the
        // exception travels on.
        node = new (place) Node{value, key, 0, nullptr, nullptr, parent};
    } catch (...) {
        nodes.free(place);
        throw;
    }
    node->priority = drawPriority();
    return node;
}

template <typename K, typename V>
std::uint32_t Map<K, V>::drawPriority() {
    // Unsigned arithmetic wraps modulo 2^32, and the result lies in 0..32767. Each map starts from
    // the same seed, so its first priority is 766 and equal insertion sequences build equal trees.
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 32767u;
}

/// Rotates the node above each parent of lower priority; equal priorities stop the rise.
template <typename K, typename V>
void Map<K, V>::rise(Node* node) {
    while (node->parent != nullptr && node->parent->priority < node->priority) {
        Node* parent = node->parent;
        Node* grandparent = parent->parent;
        if (parent->left == node) {
            // The subtree handed over holds keys between node and parent, so it changes sides
            // without breaking key order. For example, 5 with priority 700 sits right of 3 (200),
            // which is left of the root 8 (500): the first turn puts 3 under 5, the second puts 8
            // under 5, and 5 becomes the root.
            parent->left = node->right;
            if (node->right != nullptr) {
                node->right->parent = parent;
            }
            node->right = parent;
        } else {
            parent->right = node->left;
            if (node->left != nullptr) {
                node->left->parent = parent;
            }
            node->left = parent;
        }
        parent->parent = node;
        node->parent = grandparent;
        if (grandparent == nullptr) {
            root = node;
        } else if (grandparent->left == parent) {
            grandparent->left = node;
        } else {
            grandparent->right = node;
        }
    }
}

} // namespace korvel::container
