# Makes the Debian packages of the built tree, unpacks libkorvel-dev into a scratch root
# (nothing is installed on the machine) and builds examples/consumer against it.
include(${CMAKE_CURRENT_LIST_DIR}/Consumers.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
korvel_run("cpack" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}
    cpack --config ${BINARY_DIR}/CPackConfig.cmake -B ${WORK_DIR}/packages)
function(korvel_package name result)
    file(GLOB found ${WORK_DIR}/packages/${name}_${VERSION}_*.deb)
    if(NOT found)
        file(GLOB made ${WORK_DIR}/packages/*)
        message(FATAL_ERROR "cpack made no ${name} ${VERSION} package, only: ${made}")
    endif()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(korvel_expect_contents package)
    execute_process(COMMAND dpkg-deb -c ${package} OUTPUT_VARIABLE contents)
    foreach(path IN LISTS ARGN)
        if(NOT contents MATCHES " \\./usr/${path}\n")
            message(FATAL_ERROR "${package} holds no /usr/${path}:\n${contents}")
        endif()
    endforeach()
endfunction()

if(EXAMPLES)
    korvel_package(korvel-examples examples)
    korvel_expect_contents(${examples} bin/korvel-demo ${LIBDIR}/korvel/korvel-demo
        bin/korvel-gallery ${LIBDIR}/korvel/korvel-gallery
        share/korvel/demo/test.png share/korvel/demo/Lantern.ttf
        share/korvel/demo/Lantern-LICENSE.txt)
endif()
korvel_package(libkorvel-dev dev)
korvel_expect_contents(${dev} include/korvel/Version.h ${LIBDIR}/libkorvel_core.a
    ${LIBDIR}/cmake/Korvel/KorvelConfig.cmake ${LIBDIR}/pkgconfig/korvel.pc)
korvel_run("unpacking ${dev}" dpkg-deb -x ${dev} ${WORK_DIR}/root)
execute_process(COMMAND dpkg-deb -f ${dev} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libfreetype-dev" OR NOT depends MATCHES "libpng-dev")
    message(FATAL_ERROR "libkorvel-dev does not depend on FreeType and libpng: ${depends}")
endif()
korvel_check_consumers(${WORK_DIR}/root/usr ${WORK_DIR})
