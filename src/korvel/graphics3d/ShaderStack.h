#pragma once

#include "korvel/object/Object.h"

namespace korvel::graphics3d {

/// The current shader object; not a counted reference.
class ShaderStack : public object::Object {
public:
    /// What the slot can hold: an object that undoes its GL state when another takes over.
    class Shader : public object::Object {
    public:
        /// Hook: undoes what apply() did.
        virtual void restore() {}
    };

    ShaderStack() = default;
    ShaderStack(const ShaderStack&) = delete;
    ShaderStack& operator=(const ShaderStack&) = delete;
    ~ShaderStack() override;

    /// Restores the current shader, if any, and empties the slot.
    void clear();

    types::String getClassName() const override;

    /// The shader in use, or null.
    Shader* shader = nullptr;
};

} // namespace korvel::graphics3d
