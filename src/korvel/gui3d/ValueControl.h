#pragma once

#include "korvel/gui3d/Control.h"

namespace korvel::gui3d {

/// A control holding a value that the user changes: a check box's state, the chosen radio
/// button, a slider's position, a combo box's choice. Each change by the user, never one by
/// the program, calls onChanged().
class ValueControl : public Control {
public:
    /// The constructors of Control.
    using Control::Control;

    types::String getClassName() const override;

    /// Runs the change function, then hands the message's target a copy of the message with
    /// its parameters followed by one named `ValueParameter` ("value") holding the new value
    /// as a number (Message::Parameter::getNumber()), by the rule of onClicked().
    virtual bool onChanged(double value);

    /// Run on the Root's thread with the new value after each change by the user.
    void setOnChange(std::function<void(double)> function);

private:
    std::function<void(double)> onChange;
    // Set by a replacement, also one made from inside the running function.
    bool replaced = false;
};

} // namespace korvel::gui3d
