# Optimized builds are instrumented at -O1, the sanitizers' own recommendation: their reports
# are as good, and the instrumented code compiles in half the time of -O2.
set(sanitizer_optimization $<$<NOT:$<CONFIG:Debug>>:-O1>)
if(KORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined ${sanitizer_optimization})
    add_link_options(-fsanitize=address,undefined)
endif()
if(KORVEL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer ${sanitizer_optimization})
    add_link_options(-fsanitize=thread)
endif()
