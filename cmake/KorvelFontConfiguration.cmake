# Writes the header that gives korvel_text the fontconfig configuration it loads itself: none
# where the system has its own, and on Windows, which has none, fontconfig's configuration for
# Windows as one document, the rules of its conf.d folder in place of their include.
function(korvel_font_configuration header)
    set(configuration nullptr)
    if(WIN32)
        find_file(KORVEL_FONTS_CONF fonts.conf PATHS /etc/fonts REQUIRED)
        get_filename_component(folder ${KORVEL_FONTS_CONF} DIRECTORY)
        file(READ ${KORVEL_FONTS_CONF} document)
        file(GLOB rules ${folder}/conf.d/*.conf)
        list(SORT rules)
        set(bodies "")
        foreach(rule IN LISTS rules)
            file(READ ${rule} body)
            string(REGEX REPLACE "^.*<fontconfig>" "" body "${body}")
            string(REGEX REPLACE "</fontconfig>.*$" "" body "${body}")
            string(APPEND bodies "${body}")
        endforeach()
        set(include "<include ignore_missing=\"yes\">conf.d</include>")
        string(FIND "${document}" "${include}" at)
        if(at EQUAL -1 OR document MATCHES "\\)fontconfig\"")
            message(FATAL_ERROR "${KORVEL_FONTS_CONF} is not fontconfig's configuration for Windows")
        endif()
        string(REPLACE "${include}" "${bodies}" document "${document}")
        set(configuration "R\"fontconfig(${document})fontconfig\"")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVEL_FONTS_CONF} ${rules})
    endif()
    file(CONFIGURE OUTPUT ${header} @ONLY CONTENT [[
#pragma once

namespace korvel::text {

// The fontconfig configuration to load where the system has none of its own; null where it has.
inline constexpr const char* builtInFontConfiguration = @configuration@;

} // namespace korvel::text
]])
endfunction()
