# Builds examples/consumer against an installed Korvel under `prefix`, once through
# find_package and once through pkg-config and its plain Makefile, and runs both programs; with
# FIRST_APP, builds the guide's program as the guide does and runs it without a display.
# Expects SOURCE_DIR, GENERATOR, LINK_FLAGS and LIBDIR (the prefix's library folder).
function(korvel_run name)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(result)
        message(FATAL_ERROR "${name} failed: ${result}")
    endif()
endfunction()

function(korvel_check_consumers prefix work)
    set(consumer ${SOURCE_DIR}/examples/consumer)
    korvel_run("configuring the consumer against ${prefix}"
        ${CMAKE_COMMAND} -S ${consumer} -B ${work}/cmake -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
    korvel_run("building the consumer with CMake" ${CMAKE_COMMAND} --build ${work}/cmake)
    korvel_run("the consumer built with CMake" ${work}/cmake/korvel-consumer)

    file(MAKE_DIRECTORY ${work}/make)
    set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
    korvel_run("building the consumer with pkg-config and make"
        make -C ${work}/make -f ${consumer}/Makefile "LDFLAGS=${LINK_FLAGS}")
    korvel_run("the consumer built with pkg-config" ${work}/make/korvel-consumer)

    if(FIRST_APP)
        korvel_run("configuring the guide's program against ${prefix}"
            ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/first-app -B ${work}/first-app
            -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
        korvel_run("building the guide's program" ${CMAKE_COMMAND} --build ${work}/first-app)
        # It starts, and says what the guide says it says without a display.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${work}/first-app/first-app
            RESULT_VARIABLE status ERROR_VARIABLE said)
        set(expected "first-app: Exception: cannot open the window \"First app\": no display could be reached\n")
        if(NOT status EQUAL 1 OR NOT said STREQUAL expected)
            message(FATAL_ERROR "the guide's program built against ${prefix} ended with ${status} "
                "and said: ${said}")
        endif()
    endif()
endfunction()
