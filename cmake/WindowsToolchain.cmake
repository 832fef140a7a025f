# Cross-builds for 64-bit Windows: Clang compiles and links for x86_64-w64-mingw32 against MinGW-w64's
# headers and libraries and its GCC's libstdc++. Clang keeps thread_local variables in
# the executable's native TLS section, which Windows frees only after every TLS destructor has
# run; GCC's emulated TLS can free them first when a thread ends with two such objects alive.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(mingw_root /usr/${mingw_triple})
file(GLOB mingw_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${mingw_triple}/*-posix)
list(SORT mingw_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET mingw_gcc_dirs 0 mingw_gcc_dir)
set(libstdcxx ${mingw_gcc_dir}/include/c++)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_AR ${mingw_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triple}-ranlib CACHE FILEPATH "")

# The target goes in the flags, which build steps that call the compiler themselves pass on.
set(target_flags "--target=${mingw_triple} -fno-emulated-tls -Qunused-arguments")
set(CMAKE_C_FLAGS_INIT "${target_flags}")
set(CMAKE_CXX_FLAGS_INIT "${target_flags} -fsized-deallocation -nostdinc++ -isystem ${libstdcxx} -isystem ${libstdcxx}/${mingw_triple} -isystem ${libstdcxx}/backward")

# Linked statically, so that the programs need no MinGW DLL beside them; libstdc++ (of the
# POSIX thread model) needs winpthread after it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -L${mingw_gcc_dir}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -static -L${mingw_gcc_dir}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -L${mingw_gcc_dir}")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lstdc++ -lpthread" CACHE STRING "")
set(CMAKE_C_STANDARD_LIBRARIES "-lpthread" CACHE STRING "")

# A prefix of cross-built dependencies comes in as -DCMAKE_FIND_ROOT_PATH.
list(APPEND CMAKE_FIND_ROOT_PATH ${mingw_root})
# pkg-config reads the files of those prefixes only, never the build machine's. The compiler
# checks' projects, which see no prefix, leave the setting alone.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile)
    set(pkg_config_dirs ${CMAKE_FIND_ROOT_PATH})
    list(TRANSFORM pkg_config_dirs APPEND /lib/pkgconfig)
    list(JOIN pkg_config_dirs : pkg_config_libdir)
    set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_libdir}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
