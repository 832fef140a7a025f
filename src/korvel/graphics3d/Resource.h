#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

namespace korvel::graphics3d {

/// The common base of the framework's GL-side objects.
class Resource : public object::Object {
public:
    types::String getName() const override { return name; }
    types::String getClassName() const override { return Object::getClassName() + ":Resource"; }

protected:
    /// The resource's name.
    types::String name;
};

} // namespace korvel::graphics3d
