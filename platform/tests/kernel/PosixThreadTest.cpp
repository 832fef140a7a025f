// What threads leave to the POSIX C library when they end.
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The C library's clean-up of an ended thread (here a slow key destructor, which runs after the
// thread's handle is signalled) is over before the process ends.
void slowLastStep(void*) {
    usleep(200 * 1000);
    std::fputs("last step done\n", stderr);
}

DWORD WINAPI endWithASlowLastStep(LPVOID) {
    static pthread_key_t key;
    pthread_key_create(&key, slowLastStep);
    pthread_setspecific(key, &key);
    return 0;
}

void exitOnceTheThreadHasEnded() {
    const HANDLE thread = CreateThread(nullptr, 0, endWithASlowLastStep, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    std::exit(0);
}

TEST(Thread, TheProcessEndsOnlyAfterAnEndedThreadIsFullyGone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitOnceTheThreadHasEnded(), ::testing::ExitedWithCode(0), "last step done");
}

} // namespace
