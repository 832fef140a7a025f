#pragma once

#include <concepts>
#include <utility>

namespace korvel::object {

// Holds one counted reference to an object and releases it when it goes: a copy acquires
// another, a move hands the same one on. adopt() takes over the reference a new object
// starts with; share() acquires one more on an object someone else holds.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : object(other.object) { acquire(); }
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : object(other.get()) {
        acquire();
    }
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(Ref<U>&& other)
    noexcept : object(other.take()) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~Ref() {
        if (object != nullptr) {
            object->release();
        }
    }

    static Ref adopt(T* object) {
        Ref ref;
        ref.object = object;
        return ref;
    }
    static Ref share(T* object) {
        Ref ref = adopt(object);
        ref.acquire();
        return ref;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    // Hands the reference to the caller, who now releases it; the holder is left empty.
    T* take() { return std::exchange(object, nullptr); }

private:
    void acquire() {
        if (object != nullptr) {
            object->acquire();
        }
    }

    T* object = nullptr;
};

} // namespace korvel::object
