/*
 * Checks the state a Context record caches for GL: matrix mode, shader, mode and frame buffer
 * size, plus the values a new record starts with. Tests that need untouched caches open and bind a
 * second GlTestWindow, so that Context::current() yields a record nothing has selected into; the
 * others use the fixture's context. Results come from the cached fields, from GL or the window
 * itself, from a recording of the calls that reached GL, and from small doubles that count or log
 * what the stacks ask of them.
 */
#include "GlTest.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Mode.h"

#include "platform/testing/GlRecorder.h"

#include <string>
#include <vector>

namespace korvel::graphics3d {
namespace {

using korvel::testing::GlTestWindow;
using platform::testing::GlCall;
using platform::testing::GlRecording;
using testing::GlTest;

using StackTest = GlTest;

TEST_F(StackTest, ANewRecordTracksNothingYet) {
    GlTestWindow fresh;
    ASSERT_TRUE(fresh.ready());
    ASSERT_TRUE(fresh.bind());
    Context* context = Context::current();
    EXPECT_EQ(context->matrixStack.mode, 0u);
    EXPECT_EQ(context->materialStack.material, nullptr);
    for (const object::Object* light : context->lightStack.lights) {
        EXPECT_EQ(light, nullptr);
    }
    for (int unit = 0; unit < TextureStack::units; ++unit) {
        EXPECT_EQ(context->textureStack.textures[unit], nullptr) << unit;
        EXPECT_EQ(context->textureStack.targets[unit], GLenum{GL_TEXTURE_2D}) << unit;
    }
    EXPECT_EQ(context->shaderStack.shader, nullptr);
    EXPECT_EQ(context->modeStack.mode, nullptr);

    struct Case {
        const object::Object& object;
        const char* className;
    };
    // Each case holds a reference, so the members are looked at in place inside the current record
    // and nothing is copied. The last entry, contexts, is not reached through the record.
    const Case cases[] = {
        {*context, "Object:Context"},
        {context->extensions, "Object:Extensions"},
        {context->frameBuffer, "Object:FrameBuffer"},
        {context->matrixStack, "Object:MatrixStack"},
        {context->materialStack, "Object:MaterialStack"},
        {context->lightStack, "Object:LightStack"},
        {context->textureStack, "Object:TextureStack"},
        {context->shaderStack, "Object:ShaderStack"},
        {context->modeStack, "Object:ModeStack"},
        {contexts, "Object:Chain"},
    };
    for (const Case& entry : cases) {
        // With a std::string on one side the text is compared; two char pointers would be compared
        // by address.
        EXPECT_EQ(std::string(entry.object.getClassName().c_str()), entry.className);
    }
}

// GL starts in the model-view mode, yet the first selection reaches GL: the cache starts at 0.
TEST_F(StackTest, MatrixModesReachGlOnlyWhenTheyChange) {
    GlTestWindow fresh;
    ASSERT_TRUE(fresh.ready());
    ASSERT_TRUE(fresh.bind());
    MatrixStack& stack = Context::current()->matrixStack;
    const std::vector<GLenum> selected = {GL_MODELVIEW,  GL_MODELVIEW, GL_PROJECTION,
                                          GL_PROJECTION, GL_TEXTURE,   GL_MODELVIEW};
    const std::vector<GlCall> expected = {
        {"glMatrixMode", GL_MODELVIEW},
        {"glMatrixMode", GL_PROJECTION},
        {"glMatrixMode", GL_TEXTURE},
        {"glMatrixMode", GL_MODELVIEW},
    };
    // Recording starts after the fresh context is bound, so calls made while binding are not in
    // the list.
    GlRecording recording;
    for (GLenum mode : selected) {
        stack.setMode(mode);
        GLint current = 0;
        // GL is asked after every selection, including the two that must make no call: a skipped
        // call may not leave GL in another mode. The six selections give four calls, as the second
        // GL_MODELVIEW and the second GL_PROJECTION repeat the cached mode, while the last
        // GL_MODELVIEW follows GL_TEXTURE.
        glGetIntegerv(GL_MATRIX_MODE, &current);
        EXPECT_EQ(static_cast<GLenum>(current), mode);
        EXPECT_EQ(stack.mode, mode);
    }
    EXPECT_EQ(recording.calls(), expected);
}

// Counts restore() calls, so a test can tell one restoration from none or two.
struct RecordingShader : ShaderStack::Shader {
    void restore() override { ++restores; }
    int restores = 0;
};

TEST_F(StackTest, ClearingTheShaderSlotRestoresWhatItHeldOnce) {
    ShaderStack& stack = Context::current()->shaderStack;
    RecordingShader shader;
    // The shader is not in the slot yet, so this clear must leave its count at 0.
    stack.clear();
    EXPECT_EQ(shader.restores, 0);
    stack.shader = &shader;
    stack.clear();
    // The first clear emptied the slot, so this one finds nothing to restore and the count stays
    // at 1.
    stack.clear();
    EXPECT_EQ(shader.restores, 1);
    EXPECT_EQ(stack.shader, nullptr);
}

// Logs its applications and restorations, and whether it was current while it applied.
class LoggingMode : public Mode {
public:
    // Keeps a reference to the caller's log, which must outlive the mode.
    LoggingMode(const char* label, std::vector<std::string>& log) : label(label), log(log) {}

    void apply() override {
        // The stack has to store the new mode before it calls apply(); otherwise the entry reads
        // "apply while not current" and the step's comparison fails.
        bool current = Context::remembered()->modeStack.mode == this;
        log.push_back(label + (current ? " apply" : " apply while not current"));
    }
    void restore() override { log.push_back(label + " restore"); }

private:
    std::string label;
    std::vector<std::string>& log;
};

TEST_F(StackTest, ModesApplyOnlyWhenTheyChangeAndRestoreBeforeTheNextApplies) {
    ModeStack& stack = Context::current()->modeStack;
    std::vector<std::string> log;
    LoggingMode a("a", log);
    LoggingMode b("b", log);
    // On the heap, unlike a and b, because the test ends its life early through release().
    auto* gone = new LoggingMode("gone", log);
    struct Step {
        Mode* set; // null clears the stack
        std::vector<std::string> logged;
    };
    // The steps run on one stack, so each depends on the one before: setting b logs "a restore"
    // only because a is still current. The last step leaves gone current for the check after the
    // loop.
    const Step steps[] = {
        {nullptr, {}},
        {&a, {"a apply"}},
        {&a, {}},
        {&b, {"a restore", "b apply"}},
        {nullptr, {"b restore"}},
        {nullptr, {}},
        {&b, {"b apply"}},
        {gone, {"b restore", "gone apply"}},
    };
    for (const Step& step : steps) {
        log.clear();
        if (step.set == nullptr) {
            stack.clear();
        } else {
            stack.setMode(step.set);
        }
        EXPECT_EQ(log, step.logged);
        EXPECT_EQ(stack.mode, step.set);
    }
    // A mode destroyed while current leaves nothing to restore.
    gone->release();
    // Destruction has to empty the slot itself, without calling restore(). If the pointer stayed,
    // the next setMode would call into a deleted object; instead it logs "a apply" alone.
    EXPECT_EQ(stack.mode, nullptr);
    log.clear();
    stack.setMode(&a);
    EXPECT_EQ(log, std::vector<std::string>{"a apply"});
    stack.clear();
}

// The window's whole rectangle, and where it stands.
RECT rectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

TEST_F(StackTest, TheFrameBufferResizesItsWindowInPlace) {
    FrameBuffer& frameBuffer = Context::current()->frameBuffer;
    // A position away from the origin makes it visible if a resize also moves the window.
    // SWP_NOZORDER makes Windows ignore the null insert-after handle.
    SetWindowPos(gl->hwnd, nullptr, 30, 20, 64, 48, SWP_NOZORDER);
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    for (Case size : {Case{100, 80}, Case{17, 9}, Case{64, 48}}) {
        frameBuffer.setSize(size.width, size.height);
        RECT rect = rectOf(gl->hwnd);
        EXPECT_EQ(rect.left, 30);
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(frameBuffer.getWidth(), size.width);
        EXPECT_EQ(frameBuffer.getHeight(), size.height);
        // The right and bottom edges of a RECT are exclusive, so the plain difference is the size:
        // 130 - 30 is 100 for the first case. The size set is that of the whole window rectangle,
        // not of a client area inside it.
        EXPECT_EQ(rect.right - rect.left, size.width);
        EXPECT_EQ(rect.bottom - rect.top, size.height);
    }
}

} // namespace
} // namespace korvel::graphics3d
