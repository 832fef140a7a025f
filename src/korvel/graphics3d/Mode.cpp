/*
 * Pushes a Mode's whole per-fragment state to the current GL context, and removes a dying Mode
 * from the mode stacks of the known contexts. Nothing is compared with the earlier state;
 * ModeStack is what skips a repeated mode.
 */
#include "korvel/graphics3d/Mode.h"

#include "korvel/graphics3d/Context.h"

namespace korvel::graphics3d {

// Every record that holds the mode, not only the current one, so that no stack keeps it.
Mode::~Mode() {
    for (Context* context : contexts) {
        if (context->modeStack.mode == this) {
            // Cleared directly, not through ModeStack::clear, which would call the virtual restore
            // on an object whose derived part is already destroyed.
            context->modeStack.mode = nullptr;
        }
    }
}

void Mode::apply() {
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    // With the depth test disabled GL writes no depth either, whatever depthMask says.
    if (depthFunc == disabled) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(depthFunc);
    }
    // The write masks also govern glClear: after a mode with depthMask false, clearing leaves the
    // depth buffer unchanged.
    glDepthMask(depthMask);
    glDepthRange(depthNear, depthFar);
    if (stencilFunc == disabled) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(stencilFunc, stencilRef, stencilMask);
    }
    glStencilMask(stencilWriteMask);
    glStencilOp(stencilFail, stencilDepthFail, stencilPass);
    // Factors one and zero give source * 1 + destination * 0, the plain source under the additive
    // equation, so blending can be off.
    if (blendSrc == GL_ONE && blendDst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blendSrc, blendDst);
    }
    if (Extensions::shared.glBlendEquationEXT != nullptr) {
        Extensions::shared.glBlendEquationEXT(blendEquation);
    }
    if (Extensions::shared.glBlendColorEXT != nullptr) {
        Extensions::shared.glBlendColorEXT(blendColor[0], blendColor[1], blendColor[2],
                                           blendColor[3]);
    }
    if (alphaFunc == disabled) {
        glDisable(GL_ALPHA_TEST);
    } else {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(alphaFunc, alphaRef);
    }
}

} // namespace korvel::graphics3d
