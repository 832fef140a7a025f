#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace korvel::platform {

// A first-in first-out queue over one growable block whose size is a power of two: once it
// has grown to the largest number of items it ever held, pushing and popping allocate nothing.
template <typename T>
class Ring {
public:
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }

    T& operator[](std::size_t index) { return items[(head + index) & (items.size() - 1)]; }

    void push(const T& item) {
        if (count == items.size()) {
            resize(items.empty() ? 64 : items.size() * 2);
        }
        items[(head + count) & (items.size() - 1)] = item;
        ++count;
    }

    // Removes the item at `index`, keeping the others in order.
    T take(std::size_t index) {
        T item = (*this)[index];
        if (index == 0) {
            head = (head + 1) & (items.size() - 1);
        } else {
            for (std::size_t i = index; i + 1 < count; ++i) {
                (*this)[i] = (*this)[i + 1];
            }
        }
        --count;
        return item;
    }

    void clear() {
        head = 0;
        count = 0;
    }

private:
    void resize(std::size_t size) {
        std::vector<T> larger(size);
        for (std::size_t i = 0; i < count; ++i) {
            larger[i] = (*this)[i];
        }
        items = std::move(larger);
        head = 0;
    }

    std::vector<T> items;
    std::size_t head = 0;
    std::size_t count = 0;
};

} // namespace korvel::platform
