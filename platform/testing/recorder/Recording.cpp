#include "Recording.h"

#include <algorithm>
#include <mutex>

namespace korvel::platform::testing {

namespace {

struct Recorder {
    std::mutex lock;
    bool recording = false;
    std::vector<GlCall> calls;
};

Recorder& recorder() {
    static Recorder* instance = new Recorder;
    return *instance;
}

} // namespace

void record(const char* name, std::uint32_t first, std::uint32_t second) {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    if (state.recording) {
        state.calls.push_back({name, first, second});
    }
}

GlRecording::GlRecording() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.calls.clear();
    state.recording = true;
}

GlRecording::~GlRecording() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.recording = false;
    state.calls.clear();
}

std::vector<GlCall> GlRecording::calls() const {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    return state.calls;
}

int GlRecording::count(const std::string& name) const {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    return static_cast<int>(
        std::count_if(state.calls.begin(), state.calls.end(),
                      [&name](const GlCall& call) { return call.name == name; }));
}

void GlRecording::clear() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.calls.clear();
}

} // namespace korvel::platform::testing
