#pragma once

#include "korvel/gui3d/Toggle.h"

#include <cstdint>

namespace korvel::gui3d {

/// A box with a check mark and a label. A click or Space checks an unchecked or mixed box
/// and clears a checked one, and sends its message with the new state (0 unchecked, 1
/// checked) as its value. The mixed state, a bar across the box, is only set by the program.
class CheckBox : public Toggle {
public:
    /// Unchecked, checked, or mixed (set by the program only).
    enum State : std::int32_t {
        Unchecked = 0,
        Checked = 1,
        Mixed = 2,
    };

    /// A check box with a label and no message.
    CheckBox(const graphics::Rect& frame, const char* label);
    /// A check box that sends a copy of `message` with the new state.
    CheckBox(const graphics::Rect& frame, const application::Message& message, const char* label);

    types::String getClassName() const override;

    /// Sends nothing.
    void setState(State newState);
    /// The state.
    State getState() const { return checkState; }

protected:
    void onActivated() override;
    void drawIndicator(const graphics::Rect& square, const Theme& look) override;

private:
    State checkState = Unchecked;
};

} // namespace korvel::gui3d
