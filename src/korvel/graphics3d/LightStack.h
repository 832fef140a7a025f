#pragma once

#include "korvel/object/Object.h"

#include <array>

namespace korvel::graphics3d {

/// The current light of each of GL's eight light slots; not counted references.
class LightStack : public object::Object {
public:
    /// The lights tracked.
    static constexpr int slots = 8;

    LightStack() = default;
    LightStack(const LightStack&) = delete;
    LightStack& operator=(const LightStack&) = delete;
    ~LightStack() override;

    types::String getClassName() const override;

    /// The light in each slot, or null.
    std::array<object::Object*, slots> lights{};
};

} // namespace korvel::graphics3d
