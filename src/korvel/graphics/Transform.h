#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/object/Object.h"

namespace korvel::graphics {

/// A 2 x 3 affine transform: (x, y) becomes (a x + b y + tx, c x + d y + ty).
/// Used as a value; its reference count is never used for sharing.
template <typename T>
class Transform : public object::Object {
public:
    /// Starts as the identity, so a holder that never sets it still reads defined values.
    Transform() = default;

    /// Makes the transform map every point to itself.
    void setIdentity() {
        a = d = 1;
        b = tx = c = ty = 0;
    }

    /// The translation is applied after this transform.
    Transform translated(const Point& p) const {
        Transform result = *this;
        result.tx += p.x;
        result.ty += p.y;
        return result;
    }

    /// Applies `s` first and this transform second.
    Transform operator*(const Transform& s) const {
        Transform m;
        m.a = a * s.a + b * s.c;
        m.b = a * s.b + b * s.d;
        m.tx = a * s.tx + b * s.ty + tx;
        m.c = c * s.a + d * s.c;
        m.d = c * s.b + d * s.d;
        m.ty = c * s.tx + d * s.ty + ty;
        return m;
    }

    /// The inverse mappings use the diagonal and the translation only: exact for transforms
    /// without rotation or shear.
    Rect inverseMapRect(const Rect& r) const {
        T inv = 1 / (a * d - c * b);
        return {d * (inv * (r.x - tx)), inv * (a * (r.y - ty)), d * (inv * r.width),
                inv * (a * r.height)};
    }

    /// The point the transform maps to `p`.
    Point inverseMapPoint(const Point& p) const {
        T inv = 1 / (a * d - c * b);
        return {(p.x - tx) * d * inv, (p.y - ty) * a * inv};
    }

    /// Maps a vector: the linear part only, without the translation.
    Size mapVector(const Size& s) const {
        return {a * s.width + b * s.height, c * s.width + d * s.height};
    }

    /// Column-major, for glLoadMatrixf; z passes through unchanged.
    void toMatrix4(T m[16]) const {
        const T values[16] = {a, c, 0, 0, b, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
        for (int i = 0; i < 16; ++i) {
            m[i] = values[i];
        }
    }

    types::String getClassName() const override { return Object::getClassName() + ":Transform"; }

    /// The x coefficient of x.
    T a = 1;
    /// The x coefficient of y.
    T b = 0;
    /// The translation along x.
    T tx = 0;
    /// The y coefficient of x.
    T c = 0;
    /// The y coefficient of y.
    T d = 1;
    /// The translation along y.
    T ty = 0;
};

} // namespace korvel::graphics
