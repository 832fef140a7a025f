/*
 * Turns the camera's frustum fields and matrix into one projection matrix and loads it into GL.
 * The matrix is computed afresh on each apply, so changed fields take effect only with the next
 * call.
 */
#include "Camera.h"

#include "korvel/graphics3d/Extensions.h"

#include <GL/gl.h>

namespace korvel::demo {

namespace {

// The camera matrix times the frustum's projection, row-major.
std::array<float, 16> projection(const Camera& camera) {
    // Near and far must differ, and width and height must not be zero, since all are divisors
    // below. With near 10, left -10 and width 20, the first row is 1, 0, 0, 0: a centred frustum.
    const float n = camera.near;
    const float f = camera.far;
    const float left = camera.left;
    const float bottom = camera.bottom;
    const float width = camera.width;
    const float height = camera.height;
    // clang-format off
    const std::array<float, 16> frustum{
        2 * n / width, 0, (2 * left + width) / width, 0,
        0, 2 * n / height, (2 * bottom + height) / height, 0,
        0, 0, -(f + n) / (f - n), -2 * f * n / (f - n),
        0, 0, -1, 0};
    // clang-format on
    std::array<float, 16> result{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                result[i * 4 + j] += camera.matrix[i * 4 + k] * frustum[k * 4 + j];
            }
        }
    }
    return result;
}

} // namespace

types::String Camera::getClassName() const {
    return Resource::getClassName() + ":Camera";
}

void Camera::apply() {
    std::array<float, 16> rows = projection(*this);
    GLint previousMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &previousMode);
    glMatrixMode(GL_PROJECTION);
    // The entry point is null where GL does not offer it; the fallback transposes by hand.
    if (auto loadTransposed = graphics3d::Extensions::shared.glLoadTransposeMatrixfARB) {
        loadTransposed(rows.data());
    } else {
        // GL's own layout is column-major: the transpose of the rows.
        std::array<float, 16> columns{};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // The element in row 0, column 3 moves from index 3 to index 12.
                columns[j * 4 + i] = rows[i * 4 + j];
            }
        }
        glLoadMatrixf(columns.data());
    }
    glMatrixMode(static_cast<GLenum>(previousMode));
}

} // namespace korvel::demo
