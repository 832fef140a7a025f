#include "platform/testing/GlRecorder.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using korvel::platform::testing::GlCall;

struct Recorder {
    std::mutex lock;
    bool recording = false;
    std::vector<GlCall> calls;
};

Recorder& recorder() {
    static Recorder* instance = new Recorder;
    return *instance;
}

void record(const char* name, std::uint32_t first = 0, std::uint32_t second = 0) {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    if (state.recording) {
        state.calls.push_back({name, first, second});
    }
}

// The definition of `name` that the libraries after this one provide.
template <typename Function>
Function* next(Function*, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using ProcAddress = __GLXextFuncPtr (*)(const GLubyte*);

ProcAddress nextProcAddress() {
    static auto real = reinterpret_cast<ProcAddress>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    return real;
}

// The driver's entry point of an extension function.
template <typename Function>
Function driverEntryPoint(const char* name) {
    return reinterpret_cast<Function>(nextProcAddress()(reinterpret_cast<const GLubyte*>(name)));
}

void GLAPIENTRY activeTextureARB(GLenum unit) {
    record("glActiveTextureARB", unit);
    static auto real = driverEntryPoint<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB");
    real(unit);
}

void GLAPIENTRY blendEquationEXT(GLenum mode) {
    record("glBlendEquationEXT", mode);
    static auto real = driverEntryPoint<PFNGLBLENDEQUATIONEXTPROC>("glBlendEquationEXT");
    real(mode);
}

void GLAPIENTRY blendColorEXT(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    record("glBlendColorEXT");
    static auto real = driverEntryPoint<PFNGLBLENDCOLOREXTPROC>("glBlendColorEXT");
    real(red, green, blue, alpha);
}

void GLAPIENTRY loadTransposeMatrixfARB(const GLfloat* matrix) {
    record("glLoadTransposeMatrixfARB");
    static auto real =
        driverEntryPoint<PFNGLLOADTRANSPOSEMATRIXFARBPROC>("glLoadTransposeMatrixfARB");
    real(matrix);
}

struct Wrapper {
    const char* name;
    __GLXextFuncPtr function;
};

const Wrapper extensionWrappers[] = {
    {"glActiveTextureARB", reinterpret_cast<__GLXextFuncPtr>(&activeTextureARB)},
    {"glActiveTexture", reinterpret_cast<__GLXextFuncPtr>(&glActiveTexture)},
    {"glBlendEquationEXT", reinterpret_cast<__GLXextFuncPtr>(&blendEquationEXT)},
    {"glBlendColorEXT", reinterpret_cast<__GLXextFuncPtr>(&blendColorEXT)},
    {"glLoadTransposeMatrixfARB", reinterpret_cast<__GLXextFuncPtr>(&loadTransposeMatrixfARB)},
};

// The recorded wrapper of an extension function that the driver provides, else the driver's.
__GLXextFuncPtr procAddress(const GLubyte* name) {
    __GLXextFuncPtr real = nextProcAddress()(name);
    if (real == nullptr) {
        return nullptr;
    }
    const auto* text = reinterpret_cast<const char*>(name);
    for (const Wrapper& wrapper : extensionWrappers) {
        if (std::strcmp(wrapper.name, text) == 0) {
            return wrapper.function;
        }
    }
    return real;
}

} // namespace

namespace korvel::platform::testing {

GlRecording::GlRecording() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.calls.clear();
    state.recording = true;
}

GlRecording::~GlRecording() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.recording = false;
    state.calls.clear();
}

std::vector<GlCall> GlRecording::calls() const {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    return state.calls;
}

int GlRecording::count(const std::string& name) const {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    return static_cast<int>(
        std::count_if(state.calls.begin(), state.calls.end(),
                      [&name](const GlCall& call) { return call.name == name; }));
}

void GlRecording::clear() {
    Recorder& state = recorder();
    std::lock_guard guard(state.lock);
    state.calls.clear();
}

} // namespace korvel::platform::testing

// The entry points the recorder stands in front of, each recorded and passed on.
extern "C" {

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    return procAddress(name);
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
    return procAddress(name);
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

void GLAPIENTRY glGenTextures(GLsizei count, GLuint* textures) {
    static auto real = next(&glGenTextures, "glGenTextures");
    real(count, textures);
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
    record("glScissor", static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    static auto real = next(&glScissor, "glScissor");
    real(x, y, width, height);
}

} // extern "C"
