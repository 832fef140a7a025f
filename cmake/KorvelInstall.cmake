include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(exported GLOBAL PROPERTY KORVEL_EXPORTED_TARGETS)
install(TARGETS ${exported} EXPORT KorvelTargets COMPONENT dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/korvel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
get_property(platform_include GLOBAL PROPERTY KORVEL_PLATFORM_INCLUDE)
install(DIRECTORY ${platform_include}/platform
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev FILES_MATCHING PATTERN "*.h")

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Korvel)
install(EXPORT KorvelTargets NAMESPACE korvel:: DESTINATION ${config_dir} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KorvelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/KorvelConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvelConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvelConfig.cmake ${PROJECT_BINARY_DIR}/KorvelConfigVersion.cmake
    DESTINATION ${config_dir} COMPONENT dev)
if(KORVEL_TEXT)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/KorvelTextDependencies.cmake
        DESTINATION ${config_dir} COMPONENT dev)
endif()

# pkg-config: the libraries are static, so what they use comes in through Requires.private
# (pkg-config --static); only OpenGL appears in the public headers. Each library is made after
# those it uses, so the reverse of that order links in one pass.
set(korvel_pc_libs "")
foreach(target IN LISTS exported)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        list(PREPEND korvel_pc_libs "-l${target}")
    endif()
endforeach()
list(JOIN korvel_pc_libs " " korvel_pc_libs)
set(korvel_pc_requires "gl")
set(korvel_pc_requires_private "freetype2 libpng16 x11 glx")
if(KORVEL_TEXT)
    string(APPEND korvel_pc_requires_private " harfbuzz fribidi fontconfig")
endif()
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH korvel_pc_prefix /${pc_dir} /)
string(REGEX REPLACE "/$" "" korvel_pc_prefix "${korvel_pc_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/korvel.pc.in ${PROJECT_BINARY_DIR}/korvel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/korvel.pc DESTINATION ${pc_dir} COMPONENT dev)

include(cmake/KorvelPackage.cmake)
