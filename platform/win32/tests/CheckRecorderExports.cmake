# The proxy opengl32.dll exports every entry point of the system's library and GlRecording's
# members, and nothing else: a program linked with it must take nothing of the runtime from it.
# Reads the exports from the proxy's import library (IMPORTS) with NM; ENTRIES names a file of
# the entry points, one a line.
execute_process(COMMAND ${NM} --defined-only ${IMPORTS} OUTPUT_VARIABLE symbols
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "reading the symbols of ${IMPORTS} failed: ${result}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_]*" exports "${symbols}")
list(TRANSFORM exports REPLACE "^[0-9a-f]+ T " "")
list(FILTER exports EXCLUDE REGEX "^__imp_")
list(REMOVE_DUPLICATES exports)

file(STRINGS ${ENTRIES} entries)
set(missing ${entries})
list(REMOVE_ITEM missing ${exports})
set(others ${exports})
list(REMOVE_ITEM others ${entries})
list(FILTER others EXCLUDE REGEX "^_ZNK?6korvel8platform7testing11GlRecording")
set(faults "")
if(missing)
    list(JOIN missing " " missing)
    string(APPEND faults "the proxy does not export: ${missing}\n")
endif()
if(others)
    list(JOIN others " " others)
    string(APPEND faults "the proxy exports beside the entry points and GlRecording: ${others}\n")
endif()
if(faults)
    message(FATAL_ERROR "${faults}")
endif()
list(LENGTH exports count)
message(STATUS "the proxy exports ${count} names")
