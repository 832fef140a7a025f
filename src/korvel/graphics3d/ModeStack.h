#pragma once

#include "korvel/object/Object.h"

namespace korvel::graphics3d {

class Mode;

// The Mode last applied through the stack; not a counted reference. A mode that is destroyed
// while current empties the slot itself.
class ModeStack : public object::Object {
public:
    ModeStack() = default;
    ModeStack(const ModeStack&) = delete;
    ModeStack& operator=(const ModeStack&) = delete;
    ~ModeStack() override;

    types::String getClassName() const override;

    Mode* mode = nullptr;
};

} // namespace korvel::graphics3d
