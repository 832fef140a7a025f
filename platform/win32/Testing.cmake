# The test tools on Windows: input through SendInput, pixels read back with OpenGL, child
# processes in job objects, and the GL call recorder as a proxy opengl32.dll.
if(KORVEL_BUILD_TESTS OR KORVEL_BUILD_DEMO)
    find_package(PNG 1.6 REQUIRED)
    add_library(korvel_platform_testing STATIC
        ${CMAKE_CURRENT_LIST_DIR}/../testing/Picture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../testing/Pump.cpp
        ${CMAKE_CURRENT_LIST_DIR}/testing/XInput.cpp
        ${CMAKE_CURRENT_LIST_DIR}/testing/Process.cpp
        ${CMAKE_CURRENT_LIST_DIR}/testing/PaletteDevice.cpp)
    target_include_directories(korvel_platform_testing PUBLIC
        ${CMAKE_CURRENT_LIST_DIR}/../testing/include)
    target_link_libraries(korvel_platform_testing PUBLIC korvel_platform PNG::PNG)
    korvel_warnings(korvel_platform_testing)
endif()

if(KORVEL_BUILD_TESTS)
    # The proxy exports every entry point of the system's opengl32.dll, as its import library
    # names them, each jumping through a table that the proxy fills from the system's library.
    find_library(KORVEL_OPENGL32_IMPORTS opengl32 REQUIRED)
    find_program(KORVEL_NM NAMES llvm-nm ${CMAKE_NM} REQUIRED)
    execute_process(COMMAND ${KORVEL_NM} --defined-only ${KORVEL_OPENGL32_IMPORTS}
        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[0-9a-f]+ T ([A-Za-z_][A-Za-z0-9_]*)" entries "${symbols}")
    list(TRANSFORM entries REPLACE "^[0-9a-f]+ T " "")
    list(REMOVE_DUPLICATES entries)
    list(LENGTH entries count)
    set(names "")
    set(stubs "")
    set(index 0)
    foreach(entry IN LISTS entries)
        math(EXPR offset "${index} * 8")
        string(APPEND names "    \"${entry}\",\n")
        string(APPEND stubs "    \".globl ${entry}\\n${entry}: jmp *korvelGlEntries+${offset}(%rip)\\n\"\n")
        string(APPEND exports "    \".ascii \\\" -export:${entry}\\\"\\n\"\n")
        math(EXPR index "${index} + 1")
    endforeach()
    set(forwards ${CMAKE_CURRENT_BINARY_DIR}/OpenGLForwards.cpp)
    file(CONFIGURE OUTPUT ${forwards} @ONLY CONTENT [[
// Made by the build from the system's opengl32 import library: one exported jump per entry
// point, through the table that OpenGLProxy.cpp fills.
#include <cstddef>

extern "C" {
extern const std::size_t korvelGlEntryCount = @count@;
extern const char* const korvelGlEntryNames[] = {
@names@};
void* korvelGlEntries[@count@] = {};
}

asm(".text\n"
@stubs@    ".section .drectve\n"
@exports@    ".text\n");
]])
    add_library(korvel_gl_recorder SHARED ${CMAKE_CURRENT_LIST_DIR}/testing/recorder/OpenGLProxy.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../testing/recorder/Recording.cpp ${forwards})
    target_include_directories(korvel_gl_recorder PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../testing/include
        PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../testing/recorder ${platform_include})
    # GlRecording's members are exported beside the entry points; the runtime libraries are not,
    # or a program linked with the proxy would take them from it.
    target_compile_definitions(korvel_gl_recorder PRIVATE KORVEL_GL_RECORDER_BUILD)
    # Beside the test programs that load it in the system's place.
    set_target_properties(korvel_gl_recorder PROPERTIES OUTPUT_NAME opengl32 PREFIX ""
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    korvel_warnings(korvel_gl_recorder)
    list(JOIN entries "\n" entry_lines)
    set(entry_file ${CMAKE_CURRENT_BINARY_DIR}/OpenGLEntryPoints.txt)
    file(CONFIGURE OUTPUT ${entry_file} CONTENT "${entry_lines}\n")
    add_test(NAME recorder.ExportsTheEntryPointsAndGlRecordingOnly
        COMMAND ${CMAKE_COMMAND} -DNM=${KORVEL_NM} -DIMPORTS=$<TARGET_LINKER_FILE:korvel_gl_recorder>
            -DENTRIES=${entry_file} -P ${CMAKE_CURRENT_LIST_DIR}/tests/CheckRecorderExports.cmake)

    korvel_test_suite(platform_kernel ${CMAKE_CURRENT_LIST_DIR}/../tests/kernel THREADS
        EXCLUDE "/Posix[^/]*$" LIBS korvel_platform_kernel)
    korvel_test_suite(platform_window ${CMAKE_CURRENT_LIST_DIR}/../tests/window DISPLAY THREADS
        LIBS korvel_platform korvel_platform_testing
        WINE_SKIP WindowTimerTest.TimersBelongToWindowsOfTheCallingThread
            MessageQueueTest.PostToUnknownThreadFails
            InputTest.TrackingWhileOutsideLeavesAtOnce
            GdiTest.WorldTransformNeedsTheAdvancedMode
            PixelFormatTest.FindsSetsAndDescribesTheFormatOfTheDemonstration
            PixelFormatTest.DescriptionsCountFormatsAndLeaveAlphaOutOfTheColourBits
            PixelFormatTest.ChoosesTheClosestFormat
            ClipboardTest.EmptiedWithoutAWindowItTakesNoData)
    # Closes a window of another process by its title, for the demonstration's run.
    add_executable(korvel-close-window ${CMAKE_CURRENT_LIST_DIR}/testing/CloseWindow.cpp)
    target_link_libraries(korvel-close-window PRIVATE korvel_platform)
    korvel_warnings(korvel-close-window)
    # The tools' own Windows forms; the programs they start are the closer.
    korvel_test_suite(platform_testing_tools ${CMAKE_CURRENT_LIST_DIR}/tests DISPLAY
        LIBS korvel_platform_testing)
    add_dependencies(test_platform_testing_tools korvel-close-window)
    target_compile_definitions(test_platform_testing_tools PRIVATE
        KORVEL_CLOSE_WINDOW_PROGRAM="$<TARGET_FILE:korvel-close-window>")
endif()
