/*
 * Reports a value changed by the user in two steps: the function from setOnChange() runs first,
 * then the message's target, if there is one, is handed a copy of the message with the value
 * appended.
 */
#include "korvel/gui3d/ValueControl.h"

#include <cstring>
#include <utility>

namespace korvel::gui3d {

types::String ValueControl::getClassName() const {
    return Control::getClassName() + ":ValueControl";
}

bool ValueControl::onChanged(double value) {
    if (onChange) {
        // Run from a local, so that a replacement made by the function does not destroy it
        // while it runs.
        std::function<void(double)> running = std::move(onChange);
        replaced = false;
        running(value);
        // Put back only if the function did not call setOnChange(), so even clearing it from
        // inside lasts.
        if (!replaced) {
            onChange = std::move(running);
        }
    }
    if (message.target == nullptr) {
        return true;
    }
    // Built anew for each change, so value parameters do not pile up on the stored message.
    application::Message copy{message.what, nullptr, nullptr};
    if (message.parameters != nullptr) {
        for (application::Message::Parameter* parameter : *message.parameters) {
            application::Message::Parameter* own = copy.addParameter(parameter->name, nullptr);
            std::memcpy(own->value, parameter->value, sizeof(own->value));
        }
    }
    copy.addParameter(ValueParameter, nullptr)->setNumber(value);
    return deliver(copy);
}

void ValueControl::setOnChange(std::function<void(double)> function) {
    onChange = std::move(function);
    replaced = true;
}

} // namespace korvel::gui3d
