#pragma once

#include "korvel/container/Chainable.h"
#include "korvel/object/Object.h"

namespace korvel::io {

/// Makes a new T from a source T; filters can be kept in a chain.
template <typename T>
class Filter : public object::Object, public container::Chainable<Filter<T>> {
public:
    /// A new T holding one reference owned by the caller, or null.
    virtual T* filter(T* source) = 0;

    /// "Object:Filter".
    types::String getClassName() const override { return Object::getClassName() + ":Filter"; }
};

} // namespace korvel::io
