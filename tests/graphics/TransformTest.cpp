/*
 * Checks the affine Transform against plain arithmetic: translation, composition, inverse mapping,
 * vectors, the 4 x 4 export and copying. Helpers build transforms from literal coefficients, and a
 * free-standing map() works out where a point lands, so products and inverses are judged by a
 * formula that does not go through the class's own mapping.
 */
#include "korvel/graphics/Transform.h"

#include <gtest/gtest.h>

namespace korvel::graphics {
namespace {

using TransformF = Transform<float>;

// Takes the coefficients row by row, so a call reads like the top two rows of the matrix.
TransformF make(float a, float b, float tx, float c, float d, float ty) {
    TransformF t;
    t.a = a;
    t.b = b;
    t.tx = tx;
    t.c = c;
    t.d = d;
    t.ty = ty;
    return t;
}

TransformF scale(float s) {
    return make(s, 0, 0, 0, s, 0);
}
TransformF translation(float x, float y) {
    return make(1, 0, x, 0, 1, y);
}

Point map(const TransformF& t, Point p) {
    return {t.a * p.x + t.b * p.y + t.tx, t.c * p.x + t.d * p.y + t.ty};
}

void expectPoint(Point actual, Point expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

TEST(Transform, TranslatedAppliesTheTranslationAfterwards) {
    TransformF identity;
    identity.setIdentity();
    expectPoint(map(identity.translated({3, 4}), {0, 0}), {3, 4});
    // (1, 1) doubles to (2, 2) and then moves to (5, 6); translating first would give (8, 10).
    expectPoint(map(scale(2).translated({3, 4}), {1, 1}), {5, 6});
}

TEST(Transform, CompositionAppliesTheArgumentFirst) {
    expectPoint(map(translation(5, 5) * translation(10, 10), {0, 0}), {15, 15});
    expectPoint(map(scale(2) * translation(1, 1), {0, 0}), {2, 2});
    expectPoint(map(translation(1, 1) * scale(2), {0, 0}), {1, 1});

    // Neither matrix is a pure scale or translation, so swapped factors show up: the origin goes
    // to x = 7 through s then m, but to x = 2 the other way round.
    TransformF m = make(1, 2, 3, 4, 5, 6);
    TransformF s = make(-1, 0.5f, 2, 3, -2, 1);
    for (Point p : {Point{0, 0}, Point{1, -2}, Point{7.5f, 3}}) {
        expectPoint(map(m * s, p), map(m, map(s, p)));
    }
}

TEST(Transform, InverseMappingsUndoScaleAndTranslation) {
    Rect r = translation(10, 20).inverseMapRect({10, 20, 100, 50});
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);

    r = scale(2).inverseMapRect({10, 20, 100, 50});
    EXPECT_FLOAT_EQ(r.x, 5);
    EXPECT_FLOAT_EQ(r.y, 10);
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.height, 25);

    // x becomes 2x + 1 and y becomes 4y + 1, so (5, 9) goes back to (2, 2).
    TransformF t = make(2, 0, 1, 0, 4, 1);
    expectPoint(t.inverseMapPoint({5, 9}), {2, 2});
    expectPoint(t.inverseMapPoint(map(t, {-3, 0.25f})), {-3, 0.25f});
}

TEST(Transform, MapVectorIgnoresTheTranslation) {
    // The width is 2 * 4 + 1 * 5 = 13; adding the translation would make it 113.
    Size s = make(2, 1, 100, 0.5f, 3, 100).mapVector({4, 5});
    EXPECT_FLOAT_EQ(s.width, 13);
    EXPECT_FLOAT_EQ(s.height, 17);
}

TEST(Transform, ToMatrix4IsColumnMajor) {
    float m[16];
    TransformF identity;
    identity.setIdentity();
    identity.toMatrix4(m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    make(1, 2, 3, 4, 5, 6).toMatrix4(m);
    // Four values make a column: (a, c), (b, d), the untouched z axis, then tx and ty at indexes
    // 12 and 13.
    const float expected[16] = {1, 4, 0, 0, 2, 5, 0, 0, 0, 0, 1, 0, 3, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << i;
    }
}

TEST(Transform, CopiesCarryTheCoefficients) {
    TransformF source = make(1, 2, 3, 4, 5, 6);
    TransformF copy(source);
    TransformF assigned;
    assigned = source;
    for (const TransformF* t : {&copy, &assigned}) {
        EXPECT_EQ(t->a, 1);
        EXPECT_EQ(t->b, 2);
        EXPECT_EQ(t->tx, 3);
        EXPECT_EQ(t->c, 4);
        EXPECT_EQ(t->d, 5);
        EXPECT_EQ(t->ty, 6);
    }
    EXPECT_EQ(source.getClassName(), types::String("Object:Transform"));
}

} // namespace
} // namespace korvel::graphics
