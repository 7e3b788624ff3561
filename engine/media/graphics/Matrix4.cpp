/*
 * Builds and applies 4 x 4 transforms for column vectors, with the translation in the last column.
 * A matrix is set up by SetRotation or SetBasis, may be given a perspective row by SetPerspective,
 * and is then adjusted for the screen by the centre and scale methods, which work on whole rows.
 * The order matters, since each step uses the rows the earlier ones left.
 */
#include "engine/media/graphics/Matrix4.h"

#include <cmath>

namespace {

// Sums of products are accumulated in extended precision and only the result is
// rounded to float.
using Wide = long double;

float Component(const Vector4& v, int index)
{
    switch (index) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
    }
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return static_cast<float>(Wide(a.x) * b.x + Wide(a.y) * b.y + Wide(a.z) * b.z);
}

void SetRow(Matrix4& matrix, int row, float a, float b, float c, float d)
{
    matrix.At(row, 0) = a;
    matrix.At(row, 1) = b;
    matrix.At(row, 2) = c;
    matrix.At(row, 3) = d;
}

void AddRowMultiple(Matrix4& matrix, int row, float factor, int sourceRow)
{
    for (int c = 0; c < 4; ++c) {
        matrix.At(row, c) = static_cast<float>(matrix.At(row, c) + Wide(factor) * matrix.At(sourceRow, c));
    }
}

void ScaleRow(Matrix4& matrix, int row, float factor)
{
    for (int c = 0; c < 4; ++c) {
        matrix.At(row, c) *= factor;
    }
}

} // namespace

void Matrix4::SetIdentity()
{
    for (int i = 0; i < 16; ++i) {
        // Elements 0, 5, 10 and 15 are the diagonal.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// The axis must have unit length and the angle is in radians. A quarter turn about z gives the
// rows 0 -1 0 and 1 0 0, which take (1, 0, 0) to (0, 1, 0).
void Matrix4::SetRotation(const Vector4& axis, float angle)
{
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    const Wide x = axis.x;
    const Wide y = axis.y;
    const Wide z = axis.z;
    const Wide t = 1.0L - c;
    auto f = [](Wide value) { return static_cast<float>(value); };
    SetRow(*this, 0, f(x * x + (1 - x * x) * c), f(x * y * t - z * s), f(x * z * t + y * s), 0.0f);
    SetRow(*this, 1, f(x * y * t + z * s), f(y * y + (1 - y * y) * c), f(y * z * t - x * s), 0.0f);
    SetRow(*this, 2, f(x * z * t - y * s), f(y * z * t + x * s), f(z * z + (1 - z * z) * c), 0.0f);
    SetRow(*this, 3, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The last column holds the origin measured along each axis, added and not subtracted: a point p
// with w 1 comes out as axis · (p + origin).
void Matrix4::SetBasis(const Vector4& origin, const Vector4& axis0, const Vector4& axis1, const Vector4& axis2)
{
    SetRow(*this, 0, axis0.x, axis0.y, axis0.z, Dot3(axis0, origin));
    SetRow(*this, 1, axis1.x, axis1.y, axis1.z, Dot3(axis1, origin));
    SetRow(*this, 2, axis2.x, axis2.y, axis2.z, Dot3(axis2, origin));
    SetRow(*this, 3, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Makes the resulting w equal to z / distance: with distance 2, a z of 6 gives w 3. It copies row
// 2 as it stands, so that row must be final, and distance must not be 0.
void Matrix4::SetPerspective(float distance)
{
    for (int c = 0; c < 4; ++c) {
        At(3, c) = static_cast<float>(At(2, c) / Wide(distance));
    }
}

// Adds x times w to the x result, so that dividing by w later leaves x as a plain shift. Row 3
// must be final by then, and a ScaleX afterwards scales the centre too.
void Matrix4::AddCenterX(float x) { AddRowMultiple(*this, 0, x, 3); }
void Matrix4::AddCenterY(float y) { AddRowMultiple(*this, 1, y, 3); }
void Matrix4::ScaleX(float factor) { ScaleRow(*this, 0, factor); }
void Matrix4::ScaleY(float factor) { ScaleRow(*this, 1, factor); }

// In the product a * b, b acts on a vector first. The local product lets `destination` be `a` or
// `b`.
Matrix4& MultiplyMatrix4(Matrix4& destination, const Matrix4& a, const Matrix4& b)
{
    Matrix4 product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Wide sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += Wide(a.At(i, k)) * b.At(k, j);
            }
            product.At(i, j) = static_cast<float>(sum);
        }
    }
    destination = product;
    return destination;
}

Vector4& TransformVector4(Vector4& out, const Matrix4& m, const Vector4& v)
{
    // Collected apart from `out`, so that `out` may be `v`.
    float result[4];
    for (int i = 0; i < 4; ++i) {
        Wide sum = 0;
        for (int k = 0; k < 4; ++k) {
            sum += Wide(m.At(i, k)) * Component(v, k);
        }
        result[i] = static_cast<float>(sum);
    }
    out = Vector4{result[0], result[1], result[2], result[3]};
    return out;
}

// The w of `v` is used as given, so it must be 1 for the translation to count in full, and the
// result is not divided by its w.
Vector4& TransformPoint4(Vector4& out, const Matrix4& m, const Vector4& v)
{
    return TransformVector4(out, m, v);
}
