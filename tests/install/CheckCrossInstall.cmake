# For a cross-build: installs the built tree into a scratch prefix, builds examples/consumer
# against it with the build's toolchain and its dependencies' prefix, and runs it with the
# emulator that runs the build's programs.
set(configure_options "")
if(LINK_FLAGS)
    list(APPEND configure_options "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
endif()
if(TOOLCHAIN)
    string(REPLACE "|" "\\;" find_root "${WORK_DIR}/prefix|${FIND_ROOT}")
    list(APPEND configure_options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
        "-DCMAKE_FIND_ROOT_PATH=${find_root}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/build
        -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
        ${configure_options}
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "configuring the consumer against the installed package failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "building the consumer failed: ${result}")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK_DIR}/build/korvel-consumer${EXECUTABLE_SUFFIX}
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "the consumer exited with ${result}")
endif()
