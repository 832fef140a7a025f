#pragma once

#include <concepts>
#include <utility>

namespace korvel::object {

/// Holds one counted reference to an object and releases it when it goes: a copy acquires
/// another, a move hands the same one on. adopt() takes over the reference a new object
/// starts with; share() acquires one more on an object someone else holds.
template <typename T>
class Ref {
public:
    Ref() = default;
    /// Holds another reference to the same object.
    Ref(const Ref& other) : object(other.object) { acquire(); }
    /// Takes the reference `other` held.
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    /// Holds another reference to the object of a Ref of a derived class.
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : object(other.get()) {
        acquire();
    }
    /// Takes the reference a Ref of a derived class held.
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(Ref<U>&& other)
    noexcept : object(other.take()) {}
    /// Releases the held object and holds `other`'s.
    Ref& operator=(Ref other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~Ref() {
        if (object != nullptr) {
            object->release();
        }
    }

    /// Takes over the reference `object` was made with.
    static Ref adopt(T* object) {
        Ref ref;
        ref.object = object;
        return ref;
    }
    /// Acquires one more reference to `object`.
    static Ref share(T* object) {
        Ref ref = adopt(object);
        ref.acquire();
        return ref;
    }

    /// The object, or null.
    T* get() const { return object; }
    /// The object.
    T* operator->() const { return object; }
    /// The object.
    T& operator*() const { return *object; }
    /// Whether an object is held.
    explicit operator bool() const { return object != nullptr; }

    /// Hands the reference to the caller, who now releases it; the holder is left empty.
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
