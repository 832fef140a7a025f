#pragma once

#include "korvel/object/Object.h"

namespace korvel::graphics3d {

class Mode;

/// The Mode last applied through the stack; not a counted reference. A mode that is destroyed
/// while current empties the slot itself.
class ModeStack : public object::Object {
public:
    ModeStack() = default;
    ModeStack(const ModeStack&) = delete;
    ModeStack& operator=(const ModeStack&) = delete;
    ~ModeStack() override;

    /// Applies `newMode` unless it is current, after restoring the mode it replaces; `newMode`
    /// is already current while it applies. It must not be null.
    void setMode(Mode* newMode);
    /// Restores the current mode, if any, and empties the slot.
    void clear();

    types::String getClassName() const override;

    /// The mode in use, or null.
    Mode* mode = nullptr;
};

} // namespace korvel::graphics3d
