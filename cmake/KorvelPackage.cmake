# Debian packages through CPack: libkorvel-dev (headers, static libraries, the CMake and
# pkg-config files) and, when the demonstration is built, korvel-examples.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel")
set(CPACK_PACKAGE_CONTACT "Korvel developers <korvel@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "C++20 application framework with a user-interface toolkit drawn with OpenGL")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkorvel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "libfreetype-dev, libpng-dev (>= 1.6), zlib1g-dev, libx11-dev, libgl-dev, libglx-dev")
if(KORVEL_TEXT)
    string(APPEND CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
        ", libharfbuzz-dev, libfribidi-dev, libfontconfig-dev")
endif()
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "Korvel's headers, static libraries and CMake and pkg-config files")

set(CPACK_DEBIAN_EXAMPLES_PACKAGE_NAME korvel-examples)
set(CPACK_DEBIAN_EXAMPLES_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_EXAMPLES_PACKAGE_SHLIBDEPS ON)
# The gallery finds its fonts by name.
set(CPACK_DEBIAN_EXAMPLES_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_DEBIAN_EXAMPLES_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_COMPONENT_EXAMPLES_DESCRIPTION
    "Korvel's demonstration program with its fonts, picture and licences, and the gallery of its controls")

get_cmake_property(korvel_components COMPONENTS)
set(CPACK_COMPONENTS_ALL dev)
if(examples IN_LIST korvel_components)
    list(APPEND CPACK_COMPONENTS_ALL examples)
endif()
include(CPack)
