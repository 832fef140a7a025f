# Installs the built tree into a scratch prefix and builds examples/consumer against it.
include(${CMAKE_CURRENT_LIST_DIR}/Consumers.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
korvel_run("cmake --install" ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix)
korvel_check_consumers(${WORK_DIR}/prefix ${WORK_DIR})
