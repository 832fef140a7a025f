#pragma once

#include "korvel/application/Message.h"
#include "korvel/gui3d/View.h"

namespace korvel::gui3d {

// An interactive view: it carries a message and has a click hook.
class Control : public View {
public:
    // The message's parameters are shared with `message`, not copied.
    Control(const graphics::Rect& frame, const application::Message& message);
    ~Control() override;

    types::String getClassName() const override;

    virtual bool onClicked();

    const application::Message& getMessage() const { return message; }

protected:
    application::Message message;
};

} // namespace korvel::gui3d
