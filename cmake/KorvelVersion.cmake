# The version comes from src/korvel/Version.h, so the headers, the CMake and pkg-config
# packages and the Debian packages cannot disagree. Included before project().
file(READ "${CMAKE_CURRENT_LIST_DIR}/../src/korvel/Version.h" korvel_version_header)
set(korvel_version_parts "")
foreach(part Major Minor Patch)
    if(NOT korvel_version_header MATCHES "version${part} = ([0-9]+);")
        message(FATAL_ERROR "src/korvel/Version.h has no version${part}")
    endif()
    list(APPEND korvel_version_parts ${CMAKE_MATCH_1})
endforeach()
list(JOIN korvel_version_parts "." KORVEL_VERSION)
if(NOT korvel_version_header MATCHES "versionText = \"${KORVEL_VERSION}\";")
    message(FATAL_ERROR "src/korvel/Version.h: versionText does not read \"${KORVEL_VERSION}\"")
endif()
