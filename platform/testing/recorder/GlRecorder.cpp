#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include "ExtensionWrappers.h"

namespace {

using korvel::platform::testing::record;

// The definition of `name` that the libraries after this one provide.
template <typename Function>
Function* next(Function*, const char* name) {
    // `RTLD_NEXT` skips the object holding this code; a plain lookup could return the wrapper
    // itself, which would then call itself without end. The unnamed parameter only lets the
    // compiler deduce the function's type.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using ProcAddress = __GLXextFuncPtr (*)(const GLubyte*);

ProcAddress nextProcAddress() {
    // Looked up once, on first use; the initialisation of a function's static is thread-safe.
    static auto real = reinterpret_cast<ProcAddress>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    return real;
}

// The driver's entry point of `name`.
__GLXextFuncPtr driverEntryPoint(const char* name) {
    return nextProcAddress()(reinterpret_cast<const GLubyte*>(name));
}

using Extensions = korvel::platform::testing::ExtensionWrappers<__GLXextFuncPtr, &driverEntryPoint>;

} // namespace

// The entry points the recorder stands in front of, each recorded and passed on.
extern "C" {

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    return Extensions::find(reinterpret_cast<const char*>(name));
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
    return Extensions::find(reinterpret_cast<const char*>(name));
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    record("glXSwapBuffers");
    static auto real = next(&glXSwapBuffers, "glXSwapBuffers");
    real(display, drawable);
}

void GLAPIENTRY glEnable(GLenum capability) {
    record("glEnable", capability);
    static auto real = next(&glEnable, "glEnable");
    real(capability);
}

void GLAPIENTRY glDisable(GLenum capability) {
    record("glDisable", capability);
    static auto real = next(&glDisable, "glDisable");
    real(capability);
}

void GLAPIENTRY glMatrixMode(GLenum mode) {
    record("glMatrixMode", mode);
    static auto real = next(&glMatrixMode, "glMatrixMode");
    real(mode);
}

void GLAPIENTRY glBegin(GLenum mode) {
    record("glBegin", mode);
    static auto real = next(&glBegin, "glBegin");
    real(mode);
}

void GLAPIENTRY glEnd() {
    record("glEnd");
    static auto real = next(&glEnd, "glEnd");
    real();
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays", mode, static_cast<GLuint>(count));
    static auto real = next(&glDrawArrays, "glDrawArrays");
    real(mode, first, count);
}

void GLAPIENTRY glActiveTexture(GLenum unit) {
    record("glActiveTexture", unit);
    static auto real = next(&glActiveTexture, "glActiveTexture");
    real(unit);
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    record("glBindTexture", target, texture);
    static auto real = next(&glBindTexture, "glBindTexture");
    real(target, texture);
}

// Calls the driver before recording, unlike the other wrappers, because the texture names exist
// only afterwards.
void GLAPIENTRY glGenTextures(GLsizei count, GLuint* textures) {
    static auto real = next(&glGenTextures, "glGenTextures");
    real(count, textures);
    // Keeps the count and the first name: three textures named 7, 8 and 9 are recorded as (3, 7).
    // With a count of 0 the array is not read.
    record("glGenTextures", static_cast<std::uint32_t>(count), count > 0 ? textures[0] : 0);
}

void GLAPIENTRY glDeleteTextures(GLsizei count, const GLuint* textures) {
    record("glDeleteTextures", static_cast<std::uint32_t>(count), count > 0 ? textures[0] : 0);
    static auto real = next(&glDeleteTextures, "glDeleteTextures");
    real(count, textures);
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels) {
    // Target and level tell uploads apart; size, format and pixels are not kept.
    record("glTexImage2D", target, static_cast<std::uint32_t>(level));
    static auto real = next(&glTexImage2D, "glTexImage2D");
    real(target, level, internalFormat, width, height, border, format, type, pixels);
}

void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    record("glTexSubImage2D", target, static_cast<std::uint32_t>(level));
    static auto real = next(&glTexSubImage2D, "glTexSubImage2D");
    real(target, level, x, y, width, height, format, type, pixels);
}

void GLAPIENTRY glLoadMatrixf(const GLfloat* matrix) {
    record("glLoadMatrixf");
    static auto real = next(&glLoadMatrixf, "glLoadMatrixf");
    real(matrix);
}

void GLAPIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Negative coordinates wrap to unsigned, so an x of -1 is recorded as 4294967295.
    record("glScissor", static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    static auto real = next(&glScissor, "glScissor");
    real(x, y, width, height);
}

} // extern "C"
