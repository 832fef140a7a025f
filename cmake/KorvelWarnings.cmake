# Warnings for the project's own targets only; consumers keep their flags.
function(korvel_warnings target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
