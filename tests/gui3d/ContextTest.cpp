#include "../graphics3d/GlWindow.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/Context.h"

#include <array>
#include <vector>

namespace korvel::gui3d {
namespace {

using Matrix = std::array<float, 16>;

Matrix matrix(GLenum which) {
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

// Where the projection puts a point of the pass, in normalised device coordinates.
std::array<float, 2> project(const Matrix& m, float x, float y) {
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

std::array<int, 3> pixel(int x, int yFromTop, int height) {
    std::array<unsigned char, 4> rgba{};
    glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {rgba[0], rgba[1], rgba[2]};
}

class RestoringShader : public graphics3d::ShaderStack::Shader {
public:
    void restore() override { ++restores; }
    int restores = 0;
};

class Gui3dContext : public graphics3d::testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        rendering = graphics3d::Context::current();
        context = std::make_unique<Context>(rendering);
    }

    void TearDown() override {
        context.reset();
        GlTest::TearDown();
    }

    graphics3d::Context* rendering = nullptr;
    std::unique_ptr<Context> context;
};

TEST_F(Gui3dContext, APassProjectsPixelsFromTheTopLeftAndGivesBothMatricesBack) {
    EXPECT_EQ(context->getClassName(), types::String("Object:Context"));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, -3.0f);
    Matrix projection = matrix(GL_PROJECTION_MATRIX);
    Matrix modelView = matrix(GL_MODELVIEW_MATRIX);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    RestoringShader shader;
    rendering->shaderStack.shader = &shader;
    object::Object material;
    rendering->materialStack.material = &material;

    context->begin();
    Matrix pass = matrix(GL_PROJECTION_MATRIX);
    struct Corner {
        float x, y, ndcX, ndcY;
    };
    for (const Corner& c : {Corner{0.0f, 0.0f, -1.0f, 1.0f}, Corner{64.0f, 48.0f, 1.0f, -1.0f}}) {
        std::array<float, 2> ndc = project(pass, c.x, c.y);
        EXPECT_FLOAT_EQ(ndc[0], c.ndcX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(ndc[1], c.ndcY) << c.x << ", " << c.y;
    }
    Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity);
    for (GLenum off : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D}) {
        EXPECT_FALSE(glIsEnabled(off)) << off;
    }
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    std::array<GLint, 4> scissor{};
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    EXPECT_EQ(scissor, (std::array<GLint, 4>{0, 0, 64, 48}));
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_FLAT);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(shader.restores, 1);
    EXPECT_EQ(rendering->shaderStack.shader, nullptr);
    EXPECT_EQ(rendering->materialStack.material, nullptr);

    context->fillRect({1.0f, 1.0f, 2.0f, 2.0f});
    context->end();
    EXPECT_EQ(context->getBatch(), Context::BatchNone);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelView);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_PROJECTION);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dContext, FillsAndOutlinesLandOnThePixelsTheyName) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    context->begin();
    glColor3f(1.0f, 0.0f, 0.0f);
    context->fillRect({0.0f, 0.0f, 2.0f, 2.0f});
    glColor3f(0.0f, 1.0f, 0.0f);
    context->fillRect({62.0f, 46.0f, 2.0f, 2.0f});
    glColor3f(0.0f, 0.0f, 1.0f);
    context->strokeRect({20.5f, 10.5f, 10.0f, 20.0f});
    context->end();

    struct Case {
        int x, y;
        std::array<int, 3> rgb;
    };
    for (const Case& c :
         {Case{0, 0, {255, 0, 0}}, Case{1, 1, {255, 0, 0}}, Case{2, 2, {0, 0, 0}},
          Case{63, 47, {0, 255, 0}}, Case{61, 45, {0, 0, 0}}, Case{20, 20, {0, 0, 255}},
          Case{30, 20, {0, 0, 255}}, Case{25, 10, {0, 0, 255}}, Case{25, 30, {0, 0, 255}},
          Case{25, 20, {0, 0, 0}}}) {
        EXPECT_EQ(pixel(c.x, c.y, 48), c.rgb) << c.x << ", " << c.y;
    }
}

// Every change of kind ends the open batch: a glBegin inside another would be a GL error.
TEST_F(Gui3dContext, EachChangeOfKindEndsTheOpenBatch) {
    context->begin();
    std::vector<Context::Batch> seen;
    context->fillRect({0.0f, 0.0f, 4.0f, 4.0f});
    context->fillRect({4.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->strokeRect({0.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->fillRect({0.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->flush();
    seen.push_back(context->getBatch());
    context->flush();
    seen.push_back(context->getBatch());
    context->end();
    EXPECT_EQ(seen, (std::vector<Context::Batch>{Context::BatchQuads, Context::BatchLines,
                                                 Context::BatchQuads, Context::BatchNone,
                                                 Context::BatchNone}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace korvel::gui3d
