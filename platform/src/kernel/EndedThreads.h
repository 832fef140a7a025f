#pragma once

#include <pthread.h>

#include <mutex>
#include <vector>

namespace korvel::platform {

// Threads made by CreateThread stay joinable, so that the C library's last steps on an ended
// thread are over before the process ends: a leak scan at exit that stops a half-gone thread
// crashes. Ended threads are joined without waiting when the next thread is made, and at exit
// with a short wait.
class EndedThreads {
public:
    static EndedThreads& instance();

    // On the ending thread, before it is seen as ended.
    void add(pthread_t thread);
    // Joins the listed threads that are fully gone.
    void reap();

private:
    static void reapAtExit();
    static void forgetInChild();

    std::mutex lock;
    std::vector<pthread_t> threads;
    bool exiting = false;
};

} // namespace korvel::platform
