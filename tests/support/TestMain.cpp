#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// GoogleTest's own main, after the display that CTest gave this test is chosen, before
// anything opens one.
int main(int argc, char** argv) {
    if (!korvel::testing::useAllottedDisplay()) {
        std::fprintf(stderr, "cannot read the display CTest gave this test: %s\n",
                     std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY"));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
