#include "kernel/EndedThreads.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace korvel::platform {

namespace {

// Never destroyed: threads may still end while the process exits.
EndedThreads*& current() {
    static EndedThreads* threads = new EndedThreads;
    return threads;
}

} // namespace

EndedThreads& EndedThreads::instance() {
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        std::atexit(reapAtExit);
        pthread_atfork(nullptr, nullptr, forgetInChild);
    });
    return *current();
}

void EndedThreads::add(pthread_t thread) {
    std::lock_guard guard(lock);
    if (!exiting) {
        try {
            threads.push_back(thread);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    pthread_detach(thread);
}

void EndedThreads::reap() {
    std::lock_guard guard(lock);
    std::erase_if(threads,
                  [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) != EBUSY; });
}

void EndedThreads::reapAtExit() {
    EndedThreads& ended = *current();
    std::lock_guard guard(ended.lock);
    ended.exiting = true;
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 1;
    for (pthread_t thread : ended.threads) {
        if (pthread_timedjoin_np(thread, nullptr, &deadline) != 0)
            pthread_detach(thread);
    }
    ended.threads.clear();
}

// A forked child has none of its parent's other threads, and its copy of the lock may be held.
void EndedThreads::forgetInChild() {
    current() = new EndedThreads;
}

} // namespace korvel::platform
