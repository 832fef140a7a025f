#pragma once

// The recorded wrappers that both recorders hand out for extension entry points in place of
// the driver's. `Pointer` is the type of entry points the system's look-up gives, and
// `lookUp(name)` the driver's entry point of that name. The GL headers come first.

#include "Recording.h"

#include <cstring>

namespace korvel::platform::testing {

template <typename Pointer, Pointer (*lookUp)(const char*)>
class ExtensionWrappers {
public:
    // The recorded wrapper of an extension function that the driver provides, else the
    // driver's entry point.
    static Pointer find(const char* name) {
        Pointer real = lookUp(name);
        if (real == nullptr) {
            return nullptr;
        }
        for (const Wrapper& wrapper : wrappers) {
            if (std::strcmp(wrapper.name, name) == 0) {
                return wrapper.function;
            }
        }
        return real;
    }

private:
    template <typename Function>
    static Function driver(const char* name) {
        return reinterpret_cast<Function>(lookUp(name));
    }

    static void APIENTRY activeTexture(GLenum unit) {
        record("glActiveTexture", unit);
        static auto real = driver<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
        real(unit);
    }

    static void APIENTRY activeTextureARB(GLenum unit) {
        record("glActiveTextureARB", unit);
        static auto real = driver<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB");
        real(unit);
    }

    static void APIENTRY blendEquationEXT(GLenum mode) {
        record("glBlendEquationEXT", mode);
        static auto real = driver<PFNGLBLENDEQUATIONEXTPROC>("glBlendEquationEXT");
        real(mode);
    }

    static void APIENTRY blendColorEXT(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
        record("glBlendColorEXT");
        static auto real = driver<PFNGLBLENDCOLOREXTPROC>("glBlendColorEXT");
        real(red, green, blue, alpha);
    }

    static void APIENTRY loadTransposeMatrixfARB(const GLfloat* matrix) {
        record("glLoadTransposeMatrixfARB");
        static auto real = driver<PFNGLLOADTRANSPOSEMATRIXFARBPROC>("glLoadTransposeMatrixfARB");
        real(matrix);
    }

    struct Wrapper {
        const char* name;
        Pointer function;
    };

    static inline const Wrapper wrappers[] = {
        {"glActiveTexture", reinterpret_cast<Pointer>(&activeTexture)},
        {"glActiveTextureARB", reinterpret_cast<Pointer>(&activeTextureARB)},
        {"glBlendEquationEXT", reinterpret_cast<Pointer>(&blendEquationEXT)},
        {"glBlendColorEXT", reinterpret_cast<Pointer>(&blendColorEXT)},
        {"glLoadTransposeMatrixfARB", reinterpret_cast<Pointer>(&loadTransposeMatrixfARB)},
    };
};

} // namespace korvel::platform::testing
