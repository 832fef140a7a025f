#include "platform/gdi.h"
#include "platform/kernel.h"

#include "gdi/GdiTable.h"
#include "kernel/TableLookup.h"
#include "wgl/GlxLock.h"
#include "wgl/Wgl.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

using korvel::platform::DeviceContext;

namespace {

struct GlContext {
    Display* display; // null once the connection it was made on has closed
    GLXContext context;
    int pixelFormat;
    bool current = false; // on some thread
};

struct WglTable {
    std::mutex lock;
    std::unordered_map<HGLRC, std::unique_ptr<GlContext>> contexts;

    static WglTable& instance() {
        // Never destroyed, like the GDI table.
        static WglTable* table = new WglTable;
        return *table;
    }

    GlContext* find(HGLRC handle) {
        auto found = contexts.find(handle);
        return found == contexts.end() ? nullptr : found->second.get();
    }
};

// Unbinds the context of a thread's binding on that thread.
void release(HGLRC handle) {
    WglTable& table = WglTable::instance();
    std::lock_guard guard(table.lock);
    if (GlContext* context = table.find(handle)) {
        auto glxGuard = korvel::platform::lockGlx(context->display);
        glXMakeContextCurrent(context->display, None, None, nullptr);
        context->current = false;
    }
}

// The calling thread's binding, as wglGetCurrentContext and wglGetCurrentDC report it. It has
// no destructor, so that clean-up that runs later at thread end (its windows' device contexts)
// still finds it, emptied.
struct Binding {
    HGLRC context = nullptr;
    HDC hdc = nullptr;
};
thread_local Binding binding;

// Leaves the calling thread without a current GL context.
void releaseCurrent() {
    if (binding.context != nullptr) {
        release(binding.context);
        binding.context = nullptr;
        binding.hdc = nullptr;
    }
}

// A thread that ends gives its context up, so that other threads may bind or delete it.
struct BindingRelease {
    BindingRelease() = default;
    BindingRelease(const BindingRelease&) = delete;
    BindingRelease& operator=(const BindingRelease&) = delete;
    ~BindingRelease() { releaseCurrent(); }
};
thread_local BindingRelease bindingRelease;

struct Target {
    Display* display;
    ::Window drawable;
    GLXFBConfig config;
    int pixelFormat;
};

std::optional<Target> targetOf(HDC hdc) {
    return korvel::platform::withDeviceContext(
        hdc, std::optional<Target>{}, [](DeviceContext& dc) -> std::optional<Target> {
            if (dc.pixelFormat == 0) {
                SetLastError(ERROR_INVALID_PIXEL_FORMAT);
                return std::nullopt;
            }
            return Target{dc.display, dc.drawable, dc.config, dc.pixelFormat};
        });
}

struct Claim {
    GlContext* context;
    Display* display;
    GLXContext glx;
    bool wasCurrent;
};

// Marks the context current before the lock is dropped to bind it, so that no other thread
// binds or deletes it meanwhile; nothing, with the last error set, when it may not be bound
// to `target` on the calling thread.
std::optional<Claim> claim(HGLRC handle, const Target& target) {
    WglTable& table = WglTable::instance();
    std::lock_guard guard(table.lock);
    GlContext* context = table.find(handle);
    if (context == nullptr || context->display == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    if (context->current && binding.context != handle) {
        SetLastError(ERROR_BUSY);
        return std::nullopt;
    }
    if (context->pixelFormat != target.pixelFormat) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return std::nullopt;
    }
    Claim claimed{context, context->display, context->context, context->current};
    context->current = true;
    return claimed;
}

// Records the bound context as the calling thread's, giving up the one it had before.
void becomeCurrent(HDC hdc, HGLRC handle) {
    WglTable& table = WglTable::instance();
    std::lock_guard guard(table.lock);
    if (binding.context != nullptr && binding.context != handle) {
        if (GlContext* previous = table.find(binding.context)) {
            previous->current = false;
        }
    }
    binding.context = handle;
    binding.hdc = hdc;
}

// Whether the context advertises an extension of the vendor whose tag ends `name`
// ("ARB" in glActiveTextureARB); names without a tag are core functions.
bool vendorAdvertised(std::string_view name) {
    size_t tag = name.size();
    while (tag > 0 && std::isupper(static_cast<unsigned char>(name[tag - 1])) != 0) {
        --tag;
    }
    if (name.size() - tag < 2) {
        return true;
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) {
        return false;
    }
    std::string_view all(extensions);
    // The tag run may start with a letter of the function's own name (glTexImage3DEXT).
    for (size_t start = tag; name.size() - start >= 2; ++start) {
        std::string prefix = "GL_" + std::string(name.substr(start)) + "_";
        if (all.find(prefix) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace korvel::platform {

void releaseCurrentContextOn(HDC hdc) {
    if (binding.hdc == hdc) {
        releaseCurrent();
    }
}

void destroyContextsOn(Display* display) {
    WglTable& table = WglTable::instance();
    if (binding.context != nullptr) {
        std::unique_lock guard(table.lock);
        GlContext* context = table.find(binding.context);
        bool onDisplay = context != nullptr && context->display == display;
        guard.unlock();
        if (onDisplay) {
            releaseCurrent();
        }
    }
    std::lock_guard guard(table.lock);
    auto glxGuard = lockGlx(display);
    for (auto& [handle, context] : table.contexts) {
        if (context->display == display) {
            glXDestroyContext(display, context->context);
            context->display = nullptr;
            context->context = nullptr;
        }
    }
}

} // namespace korvel::platform

HGLRC WINAPI wglCreateContext(HDC hdc) {
    std::optional<Target> target = targetOf(hdc);
    if (!target) {
        return nullptr;
    }
    int renderType = 0;
    auto glxGuard = korvel::platform::lockGlx(target->display);
    glXGetFBConfigAttrib(target->display, target->config, GLX_RENDER_TYPE, &renderType);
    GLXContext glx = glXCreateNewContext(
        target->display, target->config,
        (renderType & GLX_RGBA_BIT) != 0 ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE, nullptr, True);
    if (glx == nullptr) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    glxGuard.unlock();
    auto context =
        std::make_unique<GlContext>(GlContext{target->display, glx, target->pixelFormat});
    auto handle = reinterpret_cast<HGLRC>(context.get());
    WglTable& table = WglTable::instance();
    std::lock_guard guard(table.lock);
    table.contexts.emplace(handle, std::move(context));
    return handle;
}

BOOL WINAPI wglDeleteContext(HGLRC handle) {
    if (handle != nullptr && handle == binding.context) {
        releaseCurrent();
    }
    WglTable& table = WglTable::instance();
    return korvel::platform::withRecord(
        table, &WglTable::find, handle, ERROR_INVALID_HANDLE, FALSE, [&](GlContext& context) {
            if (context.current) {
                SetLastError(ERROR_BUSY);
                return FALSE;
            }
            if (context.display != nullptr) {
                auto glxGuard = korvel::platform::lockGlx(context.display);
                glXDestroyContext(context.display, context.context);
            }
            table.contexts.erase(handle);
            return TRUE;
        });
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC handle) {
    if (handle == nullptr) {
        releaseCurrent();
        return TRUE;
    }
    std::optional<Target> target = targetOf(hdc);
    if (!target) {
        return FALSE;
    }
    std::optional<Claim> claimed = claim(handle, *target);
    if (!claimed) {
        return FALSE;
    }
    auto glxGuard = korvel::platform::lockGlx(claimed->display);
    bool bound =
        glXMakeContextCurrent(claimed->display, target->drawable, target->drawable, claimed->glx);
    glxGuard.unlock();
    if (!bound) {
        WglTable& table = WglTable::instance();
        std::lock_guard guard(table.lock);
        claimed->context->current = claimed->wasCurrent;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    becomeCurrent(hdc, handle);
    // Registers the release at thread end.
    static_cast<void>(&bindingRelease);
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc) {
    std::optional<Target> target = targetOf(hdc);
    if (!target) {
        return FALSE;
    }
    // Swaps are GLX calls too: the first one sets up process-wide state of Xlib's
    // shared-memory extension without a guard of its own.
    auto glx = korvel::platform::lockGlx(target->display);
    glXSwapBuffers(target->display, target->drawable);
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext() {
    return binding.context;
}

HDC WINAPI wglGetCurrentDC() {
    return binding.hdc;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    // Entry points belong to the current context; this layer offers no WGL extensions.
    if (name == nullptr || binding.context == nullptr || std::strncmp(name, "gl", 2) != 0 ||
        std::strncmp(name, "glX", 3) == 0 || !vendorAdvertised(name)) {
        return nullptr;
    }
    return reinterpret_cast<PROC>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
