# The test tools drive an X server (XTest input, a faked palette display, a GL call recorder
# in front of libGL); Windows has none of them, so the suites built on them are left out. The
# kernel and window suites run against the system's own API, less the tests of POSIX hosts.
if(KORVEL_BUILD_TESTS)
    message(STATUS "Windows: the display suites need the X test tools and are not built")
    korvel_test_suite(platform_kernel ${CMAKE_CURRENT_LIST_DIR}/../tests/kernel THREADS
        EXCLUDE "/Posix[^/]*$" LIBS korvel_platform_kernel)
    korvel_test_suite(platform_window ${CMAKE_CURRENT_LIST_DIR}/../tests/window DISPLAY
        LIBS korvel_platform)
    # Closes a window of another process by its title, for the demonstration's run.
    add_executable(korvel-close-window ${CMAKE_CURRENT_LIST_DIR}/testing/CloseWindow.cpp)
    target_link_libraries(korvel-close-window PRIVATE korvel_platform)
    korvel_warnings(korvel-close-window)
endif()
