#pragma once

#include "korvel/object/Object.h"

namespace korvel::graphics3d {

/// The current material; not a counted reference. Callers clear it directly.
class MaterialStack : public object::Object {
public:
    MaterialStack() = default;
    MaterialStack(const MaterialStack&) = delete;
    MaterialStack& operator=(const MaterialStack&) = delete;
    ~MaterialStack() override;

    types::String getClassName() const override;

    /// The material in use, or null.
    object::Object* material = nullptr;
};

} // namespace korvel::graphics3d
