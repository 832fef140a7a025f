/*
 * Checks that Mode::apply puts its colour, depth, stencil, blend and alpha settings into GL, by
 * reading the state back and comparing it as a FragmentState. everythingOn pairs a mode with the
 * state it should leave, while freshOver derives the state after a default mode from the one
 * before, because some values are left alone when their test is off. The last two tests check that
 * a destroyed mode clears itself from a context's mode stack. The fixture looks up the Context
 * first, which makes the record that holds the stack and has the entry points that apply uses
 * filled in.
 */
#include "GlTest.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Mode.h"
#include "korvel/object/Ref.h"

#include "platform/testing/GlRecorder.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace korvel::graphics3d {
namespace {

using object::Ref;

// The GL state that the eleven steps of a mode's application set.
struct FragmentState {
    std::array<GLboolean, 4> colorMask{};
    GLboolean depthTest = 0;
    GLint depthFunc = 0;
    GLboolean depthMask = 0;
    std::array<GLfloat, 2> depthRange{};
    GLboolean stencilTest = 0;
    GLint stencilFunc = 0;
    GLint stencilRef = 0;
    GLint stencilValueMask = 0;
    GLint stencilWriteMask = 0;
    // In order: the stencil test fails, the depth test fails, both pass.
    std::array<GLint, 3> stencilOp{};
    GLboolean blend = 0;
    GLint blendSrc = 0;
    GLint blendDst = 0;
    GLint blendEquation = 0;
    std::array<GLfloat, 4> blendColor{};
    GLboolean alphaTest = 0;
    GLint alphaFunc = 0;
    GLfloat alphaRef = 0;

    // Floats are compared exactly, which works because the tests use values such as 0.25 and 0.5
    // that binary floats hold without rounding.
    bool operator==(const FragmentState&) const = default;
};

// GL constants print in hex, and std::dec has to follow because the stream keeps its base. The int
// casts stop GLboolean, an unsigned char, from printing as a character.
void PrintTo(const FragmentState& s, std::ostream* out) {
    *out << "mask " << int(s.colorMask[0]) << int(s.colorMask[1]) << int(s.colorMask[2])
         << int(s.colorMask[3]) << " depth " << int(s.depthTest) << "/" << std::hex << s.depthFunc
         << std::dec << "/" << int(s.depthMask) << " range " << s.depthRange[0] << ".."
         << s.depthRange[1] << " stencil " << int(s.stencilTest) << "/" << std::hex << s.stencilFunc
         << std::dec << " ref " << s.stencilRef << " masks " << std::hex << s.stencilValueMask
         << "/" << s.stencilWriteMask << " ops " << s.stencilOp[0] << "," << s.stencilOp[1] << ","
         << s.stencilOp[2] << " blend " << std::dec << int(s.blend) << "/" << std::hex << s.blendSrc
         << "/" << s.blendDst << " equation " << s.blendEquation << std::dec << " colour "
         << s.blendColor[0] << "," << s.blendColor[1] << "," << s.blendColor[2] << ","
         << s.blendColor[3] << " alpha " << int(s.alphaTest) << "/" << std::hex << s.alphaFunc
         << std::dec << "/" << s.alphaRef;
}

FragmentState readState() {
    FragmentState s;
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask.data());
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange.data());
    s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
    glGetIntegerv(GL_STENCIL_REF, &s.stencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.stencilValueMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &s.stencilWriteMask);
    glGetIntegerv(GL_STENCIL_FAIL, &s.stencilOp[0]);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.stencilOp[1]);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.stencilOp[2]);
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_BLEND_EQUATION, &s.blendEquation);
    glGetFloatv(GL_BLEND_COLOR, s.blendColor.data());
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    return s;
}

// What a fresh mode sets, over the state `s` before it.
FragmentState freshOver(FragmentState s) {
    // Fields not assigned here keep their earlier value: the stencil function, reference and value
    // mask, the blend factors, and the alpha function and reference. A fresh mode has those tests
    // and blending off, and apply then does not set them.
    s.colorMask = {1, 1, 1, 1};
    s.depthTest = 1;
    s.depthFunc = GL_LEQUAL;
    s.depthMask = 0;
    s.depthRange = {0.0f, 1.0f};
    s.stencilTest = 0;
    // The stencil write mask and operations, and the blend equation and colour, are set even
    // though the stencil test and blending are off.
    s.stencilWriteMask = 0;
    s.stencilOp = {GL_KEEP, GL_KEEP, GL_KEEP};
    s.blend = 0;
    s.blendEquation = GL_FUNC_ADD;
    s.blendColor = {};
    s.alphaTest = 0;
    return s;
}

// A mode with every member away from its initial value, and the state it sets.
std::pair<Ref<Mode>, FragmentState> everythingOn() {
    auto mode = Ref<Mode>::adopt(new Mode);
    mode->colorMask[1] = false;
    mode->depthFunc = GL_GREATER;
    mode->depthMask = true;
    mode->depthNear = 0.25f;
    mode->depthFar = 0.75f;
    mode->stencilFunc = GL_EQUAL;
    mode->stencilRef = 3;
    mode->stencilMask = 0x0F;
    // The two stencil masks share no bits and the three operations below differ, so a swapped pair
    // shows up in the comparison.
    mode->stencilWriteMask = 0xF0;
    mode->stencilFail = GL_INCR;
    mode->stencilDepthFail = GL_DECR;
    mode->stencilPass = GL_REPLACE;
    mode->blendSrc = GL_SRC_ALPHA;
    mode->blendDst = GL_ONE_MINUS_SRC_ALPHA;
    mode->blendEquation = GL_FUNC_SUBTRACT;
    mode->blendColor[0] = 0.5f;
    mode->blendColor[3] = 1.0f;
    mode->alphaFunc = GL_GEQUAL;
    mode->alphaRef = 0.5f;
    FragmentState s;
    s.colorMask = {1, 0, 1, 1};
    s.depthTest = 1;
    s.depthFunc = GL_GREATER;
    s.depthMask = 1;
    s.depthRange = {0.25f, 0.75f};
    s.stencilTest = 1;
    s.stencilFunc = GL_EQUAL;
    s.stencilRef = 3;
    s.stencilValueMask = 0x0F;
    s.stencilWriteMask = 0xF0;
    s.stencilOp = {GL_INCR, GL_DECR, GL_REPLACE};
    s.blend = 1;
    s.blendSrc = GL_SRC_ALPHA;
    s.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    s.blendEquation = GL_FUNC_SUBTRACT;
    s.blendColor = {0.5f, 0.0f, 0.0f, 1.0f};
    s.alphaTest = 1;
    s.alphaFunc = GL_GEQUAL;
    s.alphaRef = 0.5f;
    return {std::move(mode), s};
}

class Graphics3dModeTest : public testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A return or a failed ASSERT in the base SetUp leaves only that function, so the outcome
        // has to be asked for again before Context is used without a GL context.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Points into this window's record, so it keeps naming the same stack when another GL
        // context is bound.
        modes = &Context::current()->modeStack;
    }

    ModeStack* modes = nullptr;
};

TEST_F(Graphics3dModeTest, ApplyingSetsEveryStepAgainEachTime) {
    FragmentState initial = readState();
    auto [busy, busyState] = everythingOn();
    auto fresh = Ref<Mode>::adopt(new Mode);

    fresh->apply();
    EXPECT_EQ(readState(), freshOver(initial));
    busy->apply();
    EXPECT_EQ(readState(), busyState);
    // A test that is turned off keeps the function and reference it had.
    fresh->apply();
    // For example, the stencil function stays GL_EQUAL and the reference stays 3, though the
    // stencil test is off again.
    EXPECT_EQ(readState(), freshOver(busyState));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Graphics3dModeTest, OnlyTheOneZeroPairTurnsBlendingOff) {
    struct Case {
        GLenum depthFunc;
        GLenum src;
        GLenum dst;
        GLboolean depthTest;
        GLboolean blend;
    };
    // Source times one plus destination times zero is plain replacement, so that pair needs no
    // blending. The first case shares its zero and the second its one, which shows that both
    // factors are looked at.
    const Case cases[] = {
        {Mode::disabled, GL_SRC_ALPHA, GL_ZERO, 0, 1},
        {GL_ALWAYS, GL_ONE, GL_ONE, 1, 1},
        {Mode::disabled, GL_ONE, GL_ZERO, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.src << "/" << c.dst);
        Mode mode;
        mode.depthFunc = c.depthFunc;
        mode.depthMask = true;
        mode.depthNear = 0.5f;
        mode.blendSrc = c.src;
        mode.blendDst = c.dst;
        // Set to the opposite first, so the 1 read back below must come from apply, even in the
        // cases with the depth test off.
        glDepthMask(GL_FALSE);
        mode.apply();
        FragmentState s = readState();
        EXPECT_EQ(s.depthTest, c.depthTest);
        EXPECT_EQ(s.depthMask, 1);
        EXPECT_EQ(s.depthRange[0], 0.5f);
        EXPECT_EQ(s.blend, c.blend);
    }
}

TEST_F(Graphics3dModeTest, WithoutTheBlendEntryPointsTheEquationAndColourStay) {
    auto [busy, busyState] = everythingOn();
    // The table is shared by the whole process, so both pointers are saved here and put back
    // before the checks run.
    auto savedEquation = std::exchange(Extensions::shared.glBlendEquationEXT, nullptr);
    auto savedColor = std::exchange(Extensions::shared.glBlendColorEXT, nullptr);
    platform::testing::GlRecording recording;
    busy->apply();
    Extensions::shared.glBlendEquationEXT = savedEquation;
    Extensions::shared.glBlendColorEXT = savedColor;

    FragmentState expected = busyState;
    // The fixture's GL context is new and still has GL's initial equation and colour; the rest of
    // the mode must be applied as usual.
    expected.blendEquation = GL_FUNC_ADD;
    expected.blendColor = {};
    EXPECT_EQ(readState(), expected);
    EXPECT_EQ(recording.count("glBlendEquationEXT") + recording.count("glBlendColorEXT"), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Graphics3dModeTest, DestroyingTheCurrentModeEmptiesTheStack) {
    auto current = Ref<Mode>::adopt(new Mode);
    auto other = Ref<Mode>::adopt(new Mode);
    // The stack does not own the mode: dropping current below still destroys it, and the pointer
    // stored here has to be cleared then.
    modes->mode = current.get();
    other = {};
    EXPECT_EQ(modes->mode, current.get());
    current = {};
    EXPECT_EQ(modes->mode, nullptr);
}

TEST_F(Graphics3dModeTest, DestroyingAModeEmptiesTheStackOfAContextNoLongerCurrent) {
    auto mode = Ref<Mode>::adopt(new Mode);
    modes->mode = mode.get();
    korvel::testing::GlTestWindow other;
    ASSERT_TRUE(other.ready() && other.bind());
    // The look-up also makes the second window's record, so the mode is destroyed while another
    // stack is the current one and must still be cleared from the first.
    ASSERT_NE(&Context::current()->modeStack, modes);
    mode = {};
    EXPECT_EQ(modes->mode, nullptr);
}

} // namespace
} // namespace korvel::graphics3d
