#pragma once

#include "korvel/system/Thread.h"

#include "platform/kernel.h"

#include <functional>
#include <utility>

namespace korvel::testing {

// Runs `body` on a thread made with CreateThread, outside the framework, and waits for it.
inline void runOnForeignThread(std::function<void()> body) {
    auto entry = [](LPVOID parameter) -> DWORD {
        (*static_cast<std::function<void()>*>(parameter))();
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, entry, &body, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// A framework thread whose run() is `body`.
class FunctionThread : public system::Thread {
public:
    explicit FunctionThread(std::function<void()> body) : body(std::move(body)) {}

    bool run() override {
        body();
        return true;
    }

private:
    std::function<void()> body;
};

// Runs `body` on two framework threads at once, calls `meanwhile` on the calling thread
// once both have begun, and waits until both have ended.
inline void runOnTwoThreads(const std::function<void()>& body,
                            const std::function<void()>& meanwhile = {}) {
    FunctionThread first(body);
    FunctionThread second(body);
    first.start(true);
    second.start(true);
    if (meanwhile) {
        meanwhile();
    }
    first.awaitEnd();
    second.awaitEnd();
}

} // namespace korvel::testing
