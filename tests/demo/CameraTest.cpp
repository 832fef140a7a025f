/*
 * Compares the projection a camera loads with the one GL computes by glFrustum for the same
 * planes. Each comparison obtains its expected matrix first, since that overwrites GL's
 * projection, then applies the camera and reads the projection back. The matrix mode and the table
 * of extension entry points are shared state: a camera must leave the mode as it found it, and a
 * test that changes the table must restore it.
 */
#include "../graphics3d/GlTest.h"

#include "Camera.h"

#include "korvel/graphics3d/Context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

namespace korvel::demo {
namespace {

using Matrix = std::array<GLfloat, 16>;

class CameraTest : public graphics3d::testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure in the base class does not end this function by itself, and GL
        // calls must not follow one.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        graphics3d::Context::current();
        glMatrixMode(GL_MODELVIEW);
    }

    static Matrix projection() {
        Matrix matrix{};
        glGetFloatv(GL_PROJECTION_MATRIX, matrix.data());
        return matrix;
    }

    // What GL itself makes of glFrustum; the model-view matrix is selected afterwards.
    static Matrix frustum(double left, double right, double bottom, double top, double near,
                          double far) {
        glMatrixMode(GL_PROJECTION);
        // glFrustum multiplies the current matrix, so it has to start from the identity.
        glLoadIdentity();
        glFrustum(left, right, bottom, top, near, far);
        Matrix matrix = projection();
        // Clears the expected matrix out of GL; a camera that loaded nothing would otherwise pass.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return matrix;
    }

    static void expectNear(const Matrix& actual, const Matrix& expected) {
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
        }
    }

    static GLint matrixMode() {
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        return mode;
    }
};

TEST_F(CameraTest, TheDemonstrationsCameraLoadsTheProjectionOfItsFrustumAndKeepsTheMatrixMode) {
    Matrix expected = frustum(-10, 10, -10, 10, 10, 800);
    Camera camera;
    camera.near = 10.0f;
    camera.far = 800.0f;
    camera.apply();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    expectNear(projection(), expected);
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
}

TEST_F(CameraTest, ConstructionValuesGiveTheirFrustum) {
    Matrix expected = frustum(-10, 10, -10, 10, 10, 100);
    Camera camera;
    // A mode that is neither the projection nor the usual model-view shows that the camera
    // restores the earlier mode, not a fixed one.
    glMatrixMode(GL_TEXTURE);
    camera.apply();
    EXPECT_EQ(matrixMode(), GL_TEXTURE);
    glMatrixMode(GL_MODELVIEW);
    // Column-major: row 2 is elements 2, 6, 10 and 14.
    Matrix loaded = projection();
    // With near 10 and far 100, -(far + near) / (far - near) is -110 / 90, and -2 * far * near /
    // (far - near) is -2000 / 90.
    EXPECT_NEAR(loaded[10], -110.0f / 90.0f, 1e-6f);
    EXPECT_NEAR(loaded[14], -2000.0f / 90.0f, 1e-5f);
    expectNear(loaded, expected);
}

// An off-centre window and a camera matrix that shifts: rows stay rows with either load.
TEST_F(CameraTest, TheCameraMatrixActsAfterTheFrustumWithOrWithoutTheTransposedLoad) {
    Matrix frustumOnly = frustum(-4, 12, -2, 6, 2, 50);
    // A shift by (3, -1, 0) after the frustum: row 0 gains 3 times row 3, row 1 loses it once.
    Matrix expected = frustumOnly;
    // Row 3 of a frustum is (0, 0, -1, 0), so only column 2 changes: element 8 goes from 0.5 to
    // -2.5 and element 9 from 0.5 to 1.5.
    for (int column = 0; column < 4; ++column) {
        expected[column * 4 + 0] += 3.0f * frustumOnly[column * 4 + 3];
        expected[column * 4 + 1] -= frustumOnly[column * 4 + 3];
    }
    Camera camera;
    camera.near = 2.0f;
    camera.far = 50.0f;
    camera.left = -4.0f;
    camera.bottom = -2.0f;
    camera.width = 16.0f;
    camera.height = 8.0f;
    // Written row by row, unlike GL's order: the shift of 3 ends row 0 and the -1 ends row 1.
    camera.matrix = {1, 0, 0, 3, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1};

    auto& entryPoints = graphics3d::Extensions::shared;
    ASSERT_NE(entryPoints.glLoadTransposeMatrixfARB, nullptr) << "Mesa has the transposed load";
    camera.apply();
    expectNear(projection(), expected);

    auto transposedLoad = entryPoints.glLoadTransposeMatrixfARB;
    // Without the entry point the camera has to load its matrix another way. The table is shared,
    // so the pointer is put back before the checks.
    entryPoints.glLoadTransposeMatrixfARB = nullptr;
    // Called only to replace the projection, so the result of the first load cannot satisfy the
    // second check.
    frustum(-1, 1, -1, 1, 1, 2);
    camera.apply();
    entryPoints.glLoadTransposeMatrixfARB = transposedLoad;
    expectNear(projection(), expected);
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(CameraNameTest, ItsClassNameFollowsTheResources) {
    EXPECT_STREQ(Camera().getClassName().c_str(), "Object:Resource:Camera");
}

} // namespace
} // namespace korvel::demo
