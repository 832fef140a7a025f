#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <algorithm>
#include <cstddef>
#include <exception>

namespace korvel::object {

/// The base of every error the framework throws. Exceptions are thrown by value and caught
/// by reference; they are never reference counted. They are standard exceptions as well, whose
/// what() names the class and, when the message says more, the message.
class Exception : public Object, public std::exception {
public:
    /// An exception whose message is its class's short name.
    Exception() : Exception("Exception") {}
    /// An exception with the given message.
    explicit Exception(const char* message) : message(message) { describe("Exception"); }
    /// A copy with the same message.
    Exception(const Exception&) = default;
    /// Ends the exception.
    ~Exception() override = default;

    /// The class's short name, "Exception".
    types::String getName() const override { return "Exception"; }
    /// The message: what went wrong.
    types::String toString() const override { return message; }
    /// "Object:Exception".
    types::String getClassName() const override { return Object::getClassName() + ":Exception"; }
    /// The short name and, when the message says more, ": " and the message.
    const char* what() const noexcept override { return description.c_str(); }

protected:
    /// Each class of the tree in turn, the most derived last.
    void describe(const char* shortName) {
        description = message == shortName ? types::String(shortName)
                                           : types::String(shortName) + ": " + message;
    }

private:
    types::String message;
    types::String description;
};

/// A class's short name as a template argument.
template <std::size_t N>
struct ShortName {
    /// Takes the name, with its terminating null.
    constexpr ShortName(const char (&name)[N]) { std::copy_n(name, N, text); }
    /// The name, null-terminated.
    char text[N];
};

/// What every exception below Exception adds to its base: its short name, which is also its
/// default message, and a class name that extends the base's.
template <typename Base, ShortName name>
class BasicException : public Base {
public:
    /// An exception whose message is the class's short name.
    BasicException() : Base(name.text) { this->describe(name.text); }
    /// An exception with the given message.
    explicit BasicException(const char* message) : Base(message) { this->describe(name.text); }

    /// The class's short name.
    types::String getName() const override { return name.text; }
    /// The base's class name with ":" and the short name added.
    types::String getClassName() const override { return Base::getClassName() + ":" + name.text; }
};

} // namespace korvel::object
