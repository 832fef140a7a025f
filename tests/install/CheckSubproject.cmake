# Configures examples/consumer with this source tree built along with it, as FetchContent and
# add_subdirectory do, checks that only the libraries would be built (no tests, benchmarks,
# fuzzers or demonstration in another project's build), then builds the consumer and runs it.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}
        -G Ninja -DKORVEL_SOURCE=${SOURCE_DIR}
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "configuring the consumer with the Korvel sources failed: ${result}")
endif()
# Every file the build would make, each at the start of a line.
execute_process(COMMAND ninja -C ${WORK_DIR} -t targets all
    OUTPUT_VARIABLE targets RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "listing the consumer's targets failed: ${result}")
endif()
foreach(wanted korvel-consumer korvel_core korvel_gui3d korvel_platform_user)
    if(NOT targets MATCHES "(^|[\n/])(lib)?${wanted}(\\.a)?:")
        message(FATAL_ERROR "the consumer's build has no target ${wanted}:\n${targets}")
    endif()
endforeach()
foreach(unwanted test_[a-z0-9_]+ bench_[a-z0-9_]+ fuzz_[a-z0-9_]+ korvel-demo korvel_demo
        korvel_gl_recorder korvel_platform_testing korvel-screenshot)
    if(targets MATCHES "(^|[\n/])(${unwanted}):")
        message(FATAL_ERROR "a project using Korvel also builds ${CMAKE_MATCH_2}")
    endif()
endforeach()

set(jobs "")
if(DEFINED ENV{KORVEL_JOBS})
    set(jobs -j $ENV{KORVEL_JOBS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target korvel-consumer ${jobs}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
    message(FATAL_ERROR "building the consumer with the Korvel sources failed: ${output}")
endif()
execute_process(COMMAND ${WORK_DIR}/korvel-consumer RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "the consumer built with the Korvel sources ended with ${result}")
endif()
