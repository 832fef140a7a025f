find_package(GTest REQUIRED)
include(GoogleTest)

# Run by ctest without the test command's servers, the display tests take turns on $DISPLAY:
# this build's own resource specification offers it as the one "display", named "default".
set(CTEST_RESOURCE_SPEC_FILE ${PROJECT_BINARY_DIR}/one-display.json)
file(WRITE ${CTEST_RESOURCE_SPEC_FILE}
    [[{"version": {"major": 1, "minor": 0}, "local": [{"display": [{"id": "default"}]}]}
]])

# Every suite's main: GoogleTest's, on the display CTest gave the test. It also makes the
# precompiled GoogleTest headers that every suite uses, so it is compiled as their programs
# are: position-independent for an executable, not for a library.
add_library(korvel_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
target_link_libraries(korvel_test_main PRIVATE korvel_test_support GTest::gmock)
set_target_properties(korvel_test_main PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(korvel_test_main PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
target_precompile_headers(korvel_test_main PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
korvel_warnings(korvel_test_main)

# One executable per suite from the .cpp files of its folder. Each test of a suite that drives
# the X server (pointer, keyboard, focus) says DISPLAY and takes a server of its own: one slot of
# CTest's "display" resource, which the test command offers one per server and the test
# program's main turns into DISPLAY. Under Wine, whose one desktop every test shares, they take
# the "display" lock instead and run one at a time.
# Files whose names match the regular expression EXCLUDE are left out. Suites whose tests run
# code on more than one thread say THREADS and carry the label "threads"; ThreadSanitizer,
# which can only find races between threads, builds and runs those alone. Tests named in
# WINE_SKIP (gtest patterns) meet a departure of Wine that docs/ARCHITECTURE.md lists and are
# left out when the suite runs under Wine; with WINE_APART its tests run there only in
# processes of their own.
function(korvel_test_suite name dir)
    cmake_parse_arguments(ARG "DISPLAY;THREADS;WINE_APART" "EXCLUDE" "LIBS;WINE_SKIP" ${ARGN})
    if(KORVEL_TSAN AND NOT ARG_THREADS)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} korvel_test_support korvel_test_main GTest::gmock)
    # GoogleTest's headers are the largest part of every test file's parse; they are
    # precompiled once for every suite.
    target_precompile_headers(test_${name} REUSE_FROM korvel_test_main)
    korvel_warnings(test_${name})
    set(properties "")
    if(ARG_DISPLAY AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
        list(APPEND properties RESOURCE_LOCK display)
    elseif(ARG_DISPLAY)
        list(APPEND properties RESOURCE_GROUPS display:1)
    endif()
    if(ARG_THREADS)
        list(APPEND properties LABELS threads)
    endif()
    set(discovery_filter "")
    set(run_filter "")
    if(ARG_WINE_SKIP AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
        list(JOIN ARG_WINE_SKIP ":" skipped)
        set(discovery_filter TEST_FILTER "-${skipped}")
        set(run_filter "--gtest_filter=-${skipped}")
        message(STATUS "Under Wine, test_${name} leaves out ${skipped}")
    endif()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${discovery_filter}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES ${properties} TIMEOUT 300)
    # Each test above runs in a process of its own; this run shows what one test leaves behind
    # for the next, as a program that does both in turn would meet it.
    if(ARG_WINE_APART AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
        message(STATUS "Under Wine, test_${name} runs its tests in processes of their own only")
        return()
    endif()
    add_test(NAME ${name}.AllInOneProcess COMMAND test_${name} ${run_filter}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # The longest run of its suite starts first, so that it does not hold up the end.
    set_tests_properties(${name}.AllInOneProcess PROPERTIES ${properties} TIMEOUT 300 COST 1000)
endfunction()
