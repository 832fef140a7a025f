#pragma once

#include "korvel/application/Handler.h"
#include "korvel/application/Message.h"
#include "korvel/system/Thread.h"

#include <vector>

namespace korvel::testing {

// What a handler saw of one message.
struct Seen {
    int what;
    bool hadParameters;
    application::Handler* target;
    system::Thread* thread;
};

// Records every message it handles; flags its own destruction.
class RecordingHandler : public application::Handler {
public:
    explicit RecordingHandler(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~RecordingHandler() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    bool handleMessage(application::Message* message) override {
        seen.push_back({message->what, message->parameters != nullptr, message->target,
                        system::Thread::current()});
        return true;
    }

    std::vector<Seen> seen;

private:
    bool* destroyed;
};

} // namespace korvel::testing
