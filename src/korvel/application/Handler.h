#pragma once

#include "korvel/application/Message.h"
#include "korvel/container/Chainable.h"
#include "korvel/object/Object.h"

namespace korvel::application {

class Messenger;

/// Anything that can receive a message. A handler is attached to at most one messenger,
/// which holds a reference to it; one destroyed while attached leaves the messenger's chain
/// through its link.
class Handler : public object::Object, public container::Chainable<Handler> {
public:
    Handler() = default;
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    /// The messenger the handler is attached to, or null.
    Messenger* getMessenger() const { return messenger; }

    types::String getClassName() const override;

    /// Accepts every message; subclasses handle the codes they know.
    virtual bool handleMessage(Message* message);

private:
    friend class Messenger;

    Messenger* messenger = nullptr;
};

} // namespace korvel::application
