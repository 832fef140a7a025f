// The recorder on Windows: built as opengl32.dll, it exports every entry point of the system's
// opengl32.dll. Each export jumps through a table filled from the system's library (the
// generated OpenGLForwards.cpp), and the recorded ones go to a wrapper first. Loaded in place
// of the system's library through a DLL override ("opengl32=n,b" under Wine) from the test
// program's folder.

#include "platform/windows.h"

#include "ExtensionWrappers.h"

#include <cstddef>
#include <cstring>
#include <string>

extern "C" {
extern void* korvelGlEntries[];
extern const char* const korvelGlEntryNames[];
extern const std::size_t korvelGlEntryCount;
}

namespace {

using korvel::platform::testing::record;

HMODULE systemLibrary() {
    static HMODULE library = [] {
        char folder[MAX_PATH] = {};
        UINT length = GetSystemDirectoryA(folder, MAX_PATH);
        std::string path = std::string(folder, length) + "\\opengl32.dll";
        return LoadLibraryA(path.c_str());
    }();
    return library;
}

void** entryOf(const char* name) {
    for (std::size_t i = 0; i < korvelGlEntryCount; ++i) {
        if (std::strcmp(korvelGlEntryNames[i], name) == 0) {
            return &korvelGlEntries[i];
        }
    }
    return nullptr;
}

// Each wrapper's system entry point, taken when the table is filled.
template <auto wrapper>
decltype(wrapper) real = nullptr;

PROC WINAPI getProcAddress(LPCSTR name);

PROC systemProcAddress(const char* name) {
    return real<&getProcAddress>(name);
}

using Extensions = korvel::platform::testing::ExtensionWrappers<PROC, &systemProcAddress>;

PROC WINAPI getProcAddress(LPCSTR name) {
    return Extensions::find(name);
}

BOOL WINAPI swapBuffers(HDC dc) {
    record(korvel::platform::testing::swapBuffersCall);
    return real<&swapBuffers>(dc);
}

void APIENTRY enable(GLenum capability) {
    record("glEnable", capability);
    real<&enable>(capability);
}

void APIENTRY disable(GLenum capability) {
    record("glDisable", capability);
    real<&disable>(capability);
}

void APIENTRY matrixMode(GLenum mode) {
    record("glMatrixMode", mode);
    real<&matrixMode>(mode);
}

void APIENTRY begin(GLenum mode) {
    record("glBegin", mode);
    real<&begin>(mode);
}

void APIENTRY end() {
    record("glEnd");
    real<&end>();
}

void APIENTRY drawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays", mode, static_cast<GLuint>(count));
    real<&drawArrays>(mode, first, count);
}

void APIENTRY bindTexture(GLenum target, GLuint texture) {
    record("glBindTexture", target, texture);
    real<&bindTexture>(target, texture);
}

void APIENTRY genTextures(GLsizei count, GLuint* textures) {
    real<&genTextures>(count, textures);
    record("glGenTextures", static_cast<std::uint32_t>(count), count > 0 ? textures[0] : 0);
}

void APIENTRY deleteTextures(GLsizei count, const GLuint* textures) {
    record("glDeleteTextures", static_cast<std::uint32_t>(count), count > 0 ? textures[0] : 0);
    real<&deleteTextures>(count, textures);
}

void APIENTRY texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const GLvoid* pixels) {
    record("glTexImage2D", target, static_cast<std::uint32_t>(level));
    real<&texImage2D>(target, level, internalFormat, width, height, border, format, type, pixels);
}

void APIENTRY texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    record("glTexSubImage2D", target, static_cast<std::uint32_t>(level));
    real<&texSubImage2D>(target, level, x, y, width, height, format, type, pixels);
}

void APIENTRY loadMatrixf(const GLfloat* matrix) {
    record("glLoadMatrixf");
    real<&loadMatrixf>(matrix);
}

void APIENTRY scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glScissor", static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    real<&scissor>(x, y, width, height);
}

// Puts `wrapper` in front of the system's entry point `name`.
template <auto wrapper>
void wrap(const char* name) {
    if (void** entry = entryOf(name); entry != nullptr && *entry != nullptr) {
        real<wrapper> = reinterpret_cast<decltype(wrapper)>(*entry);
        *entry = reinterpret_cast<void*>(wrapper);
    }
}

// Filled as the library loads, before anything can call through the table. Loading the system's
// library from here is safe: it needs nothing that is loading at the same time.
[[maybe_unused]] const bool filled = [] {
    HMODULE library = systemLibrary();
    for (std::size_t i = 0; i < korvelGlEntryCount; ++i) {
        korvelGlEntries[i] =
            library != nullptr
                ? reinterpret_cast<void*>(GetProcAddress(library, korvelGlEntryNames[i]))
                : nullptr;
    }
    wrap<&getProcAddress>("wglGetProcAddress");
    wrap<&swapBuffers>("wglSwapBuffers");
    wrap<&enable>("glEnable");
    wrap<&disable>("glDisable");
    wrap<&matrixMode>("glMatrixMode");
    wrap<&begin>("glBegin");
    wrap<&end>("glEnd");
    wrap<&drawArrays>("glDrawArrays");
    wrap<&bindTexture>("glBindTexture");
    wrap<&genTextures>("glGenTextures");
    wrap<&deleteTextures>("glDeleteTextures");
    wrap<&texImage2D>("glTexImage2D");
    wrap<&texSubImage2D>("glTexSubImage2D");
    wrap<&loadMatrixf>("glLoadMatrixf");
    wrap<&scissor>("glScissor");
    return true;
}();

} // namespace
