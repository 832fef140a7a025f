# The test tools drive an X server (XTest input, a faked palette display, a GL call recorder
# in front of libGL); Windows has none of them, so the suites built on them are left out. The
# kernel suite runs against the system's own API, less its tests of POSIX hosts.
if(KORVEL_BUILD_TESTS)
    message(STATUS "Windows: the display suites need the X test tools and are not built")
    korvel_test_suite(platform_kernel ${CMAKE_CURRENT_SOURCE_DIR}/../tests/kernel
        EXCLUDE "/Posix[^/]*$" LIBS korvel_platform_kernel)
endif()
