#include "GlWindow.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Graphics3dException.h"

#include <thread>

namespace korvel::graphics3d {
namespace {

using testing::GlTest;
using testing::GlWindow;

using ContextTest = GlTest;

TEST_F(ContextTest, TheFirstLookUpMakesOneRecordOfTheCurrentGlContext) {
    std::int32_t before = contexts.count();
    Context* context = Context::current();
    EXPECT_EQ(contexts.count(), before + 1);
    EXPECT_EQ(Context::current(), context);
    EXPECT_EQ(contexts.count(), before + 1);
    EXPECT_EQ(Context::remembered(), context);

    EXPECT_EQ(context->glContext, gl->glContext);
    EXPECT_EQ(context->deviceContext, gl->deviceContext);
    EXPECT_EQ(context->window, gl->window);
    EXPECT_EQ(context->frameBuffer.window, gl->window);
    EXPECT_EQ(context->frameBuffer.width, 64);
    EXPECT_EQ(context->frameBuffer.height, 48);
    EXPECT_EQ(context->getClassName(), types::String("Object:Context"));
}

} // namespace
} // namespace korvel::graphics3d
