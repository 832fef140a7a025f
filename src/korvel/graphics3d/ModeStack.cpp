/*
 * Tracks the current Mode and switches GL from one to the next, letting the old mode restore
 * before the new one applies.
 */
#include "korvel/graphics3d/ModeStack.h"

#include "korvel/graphics3d/Mode.h"

namespace korvel::graphics3d {

ModeStack::~ModeStack() = default;

void ModeStack::setMode(Mode* newMode) {
    if (newMode == mode) {
        return;
    }
    Mode* previous = mode;
    // Set before restore runs, so the outgoing mode is no longer current while it undoes its
    // state.
    mode = newMode;
    if (previous != nullptr) {
        previous->restore();
    }
    newMode->apply();
}

void ModeStack::clear() {
    if (mode == nullptr) {
        return;
    }
    // Here the mode is still in the slot while it restores.
    mode->restore();
    mode = nullptr;
}

types::String ModeStack::getClassName() const {
    return Object::getClassName() + ":ModeStack";
}

} // namespace korvel::graphics3d
