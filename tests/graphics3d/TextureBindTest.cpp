/*
 * Checks that binding a texture to a unit keeps TextureStack's cached textures and targets in step
 * with GL while leaving out calls that change nothing. GlRecording shows which calls were made,
 * and glGet queries show the state GL ended in. The helpers activeTexture and bindInGl change GL
 * without telling the stack, which lets a test set a state that only a real GL call from bind()
 * can correct. Other tests cover destroyed textures, a second context, refused units and the
 * choice of entry point.
 */
#include "GlTest.h"

#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Graphics3dException.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/object/Ref.h"

#include "platform/testing/GlRecorder.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvel::graphics3d {
namespace {

using graphics::Image;
using object::Ref;
using platform::testing::GlCall;
using platform::testing::GlRecording;

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The core entry point, past the GL 1.1 that Windows' GL library exports.
void activeTexture(GLenum unit) {
    // wglGetProcAddress needs a current GL context, so the first call has to come after one is
    // bound. The pointer is looked up once and reused for every later call.
    static auto core = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("glActiveTexture")));
    core(unit);
}

// Binds `texture` on `unit` behind the texture stack's back, leaving `unit` active.
void bindInGl(int unit, GLenum target, GLuint texture) {
    activeTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture);
}

class Graphics3dTextureBindTest : public testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure or skip in GlTest::SetUp only returns from that function, so this check
        // keeps the rest from using a context that may not be there.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        stack = &Context::current()->textureStack;
        first = newTexture();
        second = newTexture();
    }

    void TearDown() override {
        // The textures are released before the base tears down, so that their destruction runs
        // ahead of whatever happens to the fixture's window.
        first = {};
        second = {};
        GlTest::TearDown();
    }

    static Ref<Texture2D> newTexture() {
        auto image = Ref<Image>::adopt(new Image(Image::Rgb24, 2, 2));
        // No pixels are written, because these tests compare names, targets and bindings, not
        // texels.
        image->lock();
        image->unlock();
        return Ref<Texture2D>::adopt(Texture2D::create(image.get(), 1));
    }

    TextureStack* stack = nullptr;
    Ref<Texture2D> first;
    Ref<Texture2D> second;
};

TEST_F(Graphics3dTextureBindTest, RebindingTheBoundTextureMakesNoGlCall) {
    GlRecording recording;
    first->bind(1);
    // The order matters: glBindTexture acts on the active unit, so the unit must be selected
    // first.
    EXPECT_EQ(recording.calls(),
              (std::vector<GlCall>{{"glActiveTextureARB", GL_TEXTURE1, 0},
                                   {"glBindTexture", GL_TEXTURE_2D, first->getTextureId()}}));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), first->getTextureId());
    EXPECT_EQ(stack->textures[1], first.get());

    recording.clear();
    first->bind(1);
    EXPECT_EQ(recording.calls(), std::vector<GlCall>{});
}

TEST_F(Graphics3dTextureBindTest, BindingAnotherTextureSelectsTheUnitAndKeepsTheEnable) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "2D enabled" : "2D disabled");
        activeTexture(GL_TEXTURE0);
        // The enable belongs to the active unit, so unit 0 is selected before it is set. Unit 3 is
        // then made active, so a bind that did not select unit 0 would land on the wrong unit.
        enabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        activeTexture(GL_TEXTURE3);
        GlRecording recording;
        first->bind(0);
        second->bind(0);
        // Each bind selects the unit again, even the second one, which finds unit 0 already
        // active. In the second pass the unit still holds `second`, so binding `first` is again a
        // change.
        EXPECT_EQ(recording.count("glActiveTextureARB"), 2);
        EXPECT_EQ(recording.count("glBindTexture"), 2);
        EXPECT_EQ(recording.count("glEnable") + recording.count("glDisable"), 0);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), second->getTextureId());
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), enabled);
        EXPECT_EQ(stack->targets[0], GLenum(GL_TEXTURE_2D));
    }
}

TEST_F(Graphics3dTextureBindTest, ATextureOfAnotherTargetMovesTheEnableOnlyIfItWasOn) {
    GLuint names[2];
    glGenTextures(2, names);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "2D enabled" : "2D disabled");
        GLuint name = names[enabled ? 1 : 0];
        glBindTexture(GL_TEXTURE_1D, name);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        auto linear = Ref<Texture>::adopt(new Texture(name, GL_TEXTURE_1D));
        first->bind(2);
        // The bind above left unit 2 active, so this sets the enable of the unit under test.
        enabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);

        linear->bind(2);
        // 2D ends up off in both passes; 1D comes on only if 2D was on before. Binding `first`
        // again moves the enable back the same way.
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), false);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_1D)), enabled);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_1D)), name);
        EXPECT_EQ(stack->targets[2], GLenum(GL_TEXTURE_1D));

        first->bind(2);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_1D)), false);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), enabled);
        EXPECT_EQ(stack->targets[2], GLenum(GL_TEXTURE_2D));
    }
    // GL ignores names that no longer exist, so this holds whether or not the Texture objects
    // deleted theirs.
    glDeleteTextures(2, names);
}

TEST_F(Graphics3dTextureBindTest, DestroyingABoundTextureEmptiesItsUnits) {
    first->bind(0);
    first->bind(3);
    // This texture survives, so its unit must stay filled: only units holding the destroyed
    // texture are emptied.
    second->bind(1);
    GLuint oldName = first->getTextureId();
    first = {};
    for (int unit = 0; unit < TextureStack::units; ++unit) {
        EXPECT_EQ(stack->textures[unit], unit == 1 ? second.get() : nullptr) << "unit " << unit;
    }

    // A new texture on the same unit is bound in GL, also under a reused name.
    Ref<Texture2D> third = newTexture();
    // Creating the texture already bound it in GL. Binding 0 here makes the check below depend on
    // bind() alone, which must not take the unit for already done.
    bindInGl(0, GL_TEXTURE_2D, 0);
    third->bind(0);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), third->getTextureId());
    // Recorded and not asserted, since GL is free to reuse the name or not.
    RecordProperty("reusedName", third->getTextureId() == oldName ? "yes" : "no");
}

TEST_F(Graphics3dTextureBindTest, DestroyingATextureEmptiesTheUnitsOfAContextNoLongerCurrent) {
    first->bind(4);
    korvel::testing::GlTestWindow other;
    ASSERT_TRUE(other.ready() && other.bind());
    // The second window must have a record of its own. `stack` still points into the first one,
    // where the destroyed texture has to be found although that context is no longer current.
    ASSERT_NE(&Context::current()->textureStack, stack);
    first = {};
    EXPECT_EQ(stack->textures[4], nullptr);
}

TEST_F(Graphics3dTextureBindTest, UnitsOutsideTheEightAreRefused) {
    // The values just outside the valid range of 0 to 7.
    for (int unit : {-1, 8}) {
        EXPECT_THROW(first->bind(unit), TextureException) << "unit " << unit;
    }
}

TEST_F(Graphics3dTextureBindTest, WithoutTheExtensionEntryPointTheCoreOneSelectsTheUnit) {
    auto saved = std::exchange(Extensions::shared.glActiveTextureARB, nullptr);
    GlRecording recording;
    first->bind(5);
    // The entry point is shared, so it is put back before any check runs.
    Extensions::shared.glActiveTextureARB = saved;
    EXPECT_EQ(recording.count("glActiveTextureARB"), 0);
    EXPECT_EQ(recording.count("glActiveTexture"), 1);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
    EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), first->getTextureId());
}

} // namespace
} // namespace korvel::graphics3d
