# What korvel_text is built on: HarfBuzz and FriBidi through pkg-config, fontconfig through its
# find module. The build and the installed package both include this.
find_package(PkgConfig REQUIRED)
find_package(Fontconfig REQUIRED)
pkg_check_modules(HarfBuzz REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FriBidi REQUIRED IMPORTED_TARGET fribidi)
if(WIN32)
    # The cross-built libraries are static, so what each uses is linked after it.
    find_package(EXPAT REQUIRED)
    set_property(TARGET Fontconfig::Fontconfig APPEND PROPERTY INTERFACE_LINK_LIBRARIES
        EXPAT::EXPAT Freetype::Freetype)
    set_property(TARGET PkgConfig::HarfBuzz APPEND PROPERTY INTERFACE_LINK_LIBRARIES
        Freetype::Freetype)
endif()
