# Writes a Meson cross file from a CMake toolchain file, so that dependencies built with Meson
# use the same compiler, flags and tools as those built with CMake.
#   cmake -DTOOLCHAIN=<file> -DCMAKE_FIND_ROOT_PATH=<prefix> -DOUTPUT=<file> -P MesonCrossFile.cmake
include(${TOOLCHAIN})

function(meson_list out)
    set(quoted "")
    foreach(word IN LISTS ARGN)
        list(APPEND quoted "'${word}'")
    endforeach()
    list(JOIN quoted ", " joined)
    set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

separate_arguments(c_flags UNIX_COMMAND "${CMAKE_C_FLAGS_INIT}")
separate_arguments(link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS_INIT}")
meson_list(c "${CMAKE_C_COMPILER}" ${c_flags})
meson_list(link_args ${link_flags})
string(REGEX REPLACE "-ar$" "-strip" strip "${CMAKE_AR}")
string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)

file(WRITE ${OUTPUT} "[binaries]
c = ${c}
ar = '${CMAKE_AR}'
strip = '${strip}'
windres = '${CMAKE_RC_COMPILER}'
pkgconfig = 'pkg-config'

[built-in options]
c_link_args = ${link_args}

[properties]
pkg_config_libdir = '$ENV{PKG_CONFIG_LIBDIR}'

[host_machine]
system = '${system}'
cpu_family = '${CMAKE_SYSTEM_PROCESSOR}'
cpu = '${CMAKE_SYSTEM_PROCESSOR}'
endian = 'little'
")
