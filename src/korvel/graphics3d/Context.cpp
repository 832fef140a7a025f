#include "korvel/graphics3d/Context.h"

#include "korvel/graphics3d/Graphics3dException.h"
#include "korvel/object/StartupOrder.h"

namespace korvel::graphics3d {

container::Chain<Context> contexts __attribute__((init_priority(object::startup::contextRegistry)));

namespace {

thread_local Context* threadContext = nullptr;

HGLRC requireCurrentGlContext() {
    HGLRC glContext = wglGetCurrentContext();
    if (glContext == nullptr) {
        throw Graphics3dException("no OpenGL context is current on the calling thread");
    }
    return glContext;
}

// GL context handles are reused once deleted; window handles never are. A record whose window
// is gone belongs to a deleted GL context, whatever the handle now names.
bool isRecordOf(const Context* context, HGLRC glContext) {
    return context->getGlContext() == glContext &&
           (context->getWindow() == nullptr || IsWindow(context->getWindow()));
}

} // namespace

Context::Context()
    : deviceContext(wglGetCurrentDC()), window(WindowFromDC(deviceContext)),
      glContext(wglGetCurrentContext()) {}

Context::~Context() = default;

Context* Context::current() {
    HGLRC glContext = requireCurrentGlContext();
    // The remembered record only counts while its GL context is the one bound here.
    if (threadContext != nullptr && isRecordOf(threadContext, glContext)) {
        return threadContext;
    }
    for (Context* context : contexts) {
        if (isRecordOf(context, glContext)) {
            threadContext = context;
            return context;
        }
    }
    return create();
}

Context* Context::create() {
    requireCurrentGlContext();
    auto* context = new Context;
    // The chain holds the only reference, so that the records go when it is cleared at exit.
    contexts.append(context);
    context->release();
    threadContext = context;
    return context;
}

Context* Context::remembered() {
    return threadContext;
}

bool Context::makeCurrent() {
    if (!wglMakeCurrent(deviceContext, glContext)) {
        return false;
    }
    frameBuffer.refreshSize();
    threadContext = this;
    return true;
}

types::String Context::getClassName() const {
    return Object::getClassName() + ":Context";
}

} // namespace korvel::graphics3d
