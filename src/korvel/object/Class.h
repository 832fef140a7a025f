#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

namespace korvel::object {

/// The run-time description of an object's class: a value made on demand, holding the
/// class name the object reported.
class Class : public Object {
public:
    /// The class of `object`, from its class name.
    explicit Class(const Object& object);
    /// A copy.
    Class(const Class&) = default;
    ~Class() override = default;

    types::String getName() const override;
    types::String toString() const override;
    types::String getClassName() const override;

private:
    types::String name;
};

} // namespace korvel::object
