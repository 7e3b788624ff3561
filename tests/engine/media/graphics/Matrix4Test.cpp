/*
 * Checks the 4 x 4 matrix used to carry points from a scene to the screen. Elements are stored row
 * by row and vectors are columns, so in a product the right-hand matrix acts first. The early
 * tests cover the product and the transforms, including calls whose output is also an input; the
 * later ones cover the builders for rotation, basis, perspective, scale and centre. The last test
 * chains these into a whole camera and divides by w to get screen coordinates.
 */
#include "engine/media/graphics/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Allows for rounding in the sines, cosines and divisions; results that must match exactly are
// compared with a tolerance of 0 or with EXPECT_EQ.
constexpr float kTolerance = 1e-5f;

// Gives all 16 elements different values, so a swapped row and column or a wrong index changes the
// result.
Matrix4 Counting(float first)
{
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i) {
        matrix.m[i] = first + static_cast<float>(i);
    }
    return matrix;
}

void ExpectVector(const Vector4& v, float x, float y, float z, float w, float tolerance = kTolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

TEST(Matrix4Test, ProductIsRowTimesColumnEvenWhenTheOutputIsAnInput)
{
    const Matrix4 a = Counting(1.0f);
    const Matrix4 b = Counting(-3.0f);
    Matrix4 expected;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.At(i, k) * b.At(k, j);
            }
            expected.At(i, j) = sum;
        }
    }
    Matrix4 separate;
    EXPECT_EQ(&MultiplyMatrix4(separate, a, b), &separate);
    Matrix4 intoA = a;
    // Each output element needs a whole row of the left matrix and a whole column of the right
    // one. Writing results straight into an input would spoil values still to be read, so the
    // product has to survive the output being the left input, the right input or both.
    MultiplyMatrix4(intoA, intoA, b);
    Matrix4 intoB = b;
    MultiplyMatrix4(intoB, a, intoB);
    Matrix4 square = a;
    MultiplyMatrix4(square, square, square);
    Matrix4 expectedSquare;
    MultiplyMatrix4(expectedSquare, a, a);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(separate.m[i], expected.m[i]) << i;
        EXPECT_FLOAT_EQ(intoA.m[i], expected.m[i]) << i;
        EXPECT_FLOAT_EQ(intoB.m[i], expected.m[i]) << i;
        EXPECT_FLOAT_EQ(square.m[i], expectedSquare.m[i]) << i;
    }
}

TEST(Matrix4Test, IdentityLeavesVectorsAndTheTwoTransformsAgree)
{
    // Starts from a matrix without a single 0 or 1, so the identity must write all 16 elements.
    Matrix4 identity = Counting(7.0f);
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal when four elements make a row.
        EXPECT_EQ(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    const Matrix4 m = Counting(0.5f);
    // A w of 0.25, neither 0 nor 1, shows that the point transform also multiplies the last column
    // by the given w instead of assuming 1.
    const Vector4 v{1.0f, -2.0f, 3.0f, 0.25f};
    Vector4 viaVector;
    Vector4 viaPoint;
    TransformVector4(viaVector, m, v);
    TransformPoint4(viaPoint, m, v);
    // Row 0 is 0.5, 1.5, 2.5, 3.5.
    ExpectVector(viaVector, 0.5f - 3.0f + 7.5f + 0.875f, 4.5f - 11.0f + 19.5f + 1.875f,
                 8.5f - 19.0f + 31.5f + 2.875f, 12.5f - 27.0f + 43.5f + 3.875f);
    ExpectVector(viaPoint, viaVector.x, viaVector.y, viaVector.z, viaVector.w, 0.0f);
    Vector4 inPlace = v;
    TransformVector4(inPlace, m, inPlace);
    ExpectVector(inPlace, viaVector.x, viaVector.y, viaVector.z, viaVector.w, 0.0f);
    TransformVector4(inPlace, identity, v);
    ExpectVector(inPlace, v.x, v.y, v.z, v.w, 0.0f);
}

TEST(Matrix4Test, RotationAboutZByAQuarterTurnTakesXToY)
{
    Matrix4 rotation;
    rotation.SetRotation(Vector4{0.0f, 0.0f, 1.0f}, std::numbers::pi_v<float> / 2);
    Vector4 out;
    TransformPoint4(out, rotation, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    ExpectVector(out, 0.0f, 1.0f, 0.0f, 1.0f);
    // A quarter turn maps (x, y) to (-y, x) and leaves z alone, which fixes the direction of
    // positive angles: (0, 2, 5) becomes (-2, 0, 5).
    TransformPoint4(out, rotation, Vector4{0.0f, 2.0f, 5.0f, 1.0f});
    ExpectVector(out, -2.0f, 0.0f, 5.0f, 1.0f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rotation.At(3, c), c == 3 ? 1.0f : 0.0f);
        EXPECT_NEAR(rotation.At(c, 3), c == 3 ? 1.0f : 0.0f, 0.0f);
    }
}

TEST(Matrix4Test, RotationAboutAnOddAxisKeepsTheAxis)
{
    // Makes the axis one unit long, since 3 * (1 / 3) = 1.
    const float third = 1.0f / std::sqrt(3.0f);
    const Vector4 axis{third, third, third};
    Matrix4 rotation;
    rotation.SetRotation(axis, 2.0f * std::numbers::pi_v<float> / 3);
    Vector4 out;
    TransformVector4(out, rotation, Vector4{third, third, third, 0.0f});
    ExpectVector(out, third, third, third, 0.0f);
    // A third of a turn about (1, 1, 1) cycles the axes: x goes to y.
    TransformVector4(out, rotation, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
    ExpectVector(out, 0.0f, 1.0f, 0.0f, 0.0f);
}

TEST(Matrix4Test, BasisPutsTheDotWithTheOriginInTheLastColumn)
{
    Matrix4 basis;
    basis.SetBasis(Vector4{1.0f, 2.0f, 3.0f}, Vector4{0.0f, 1.0f, 0.0f}, Vector4{0.0f, 0.0f, 1.0f},
                   Vector4{1.0f, 0.0f, 0.0f});
    // The last three arguments become rows 0 to 2, and each row ends in its dot product with the
    // first argument: (0, 1, 0) with (1, 2, 3) gives 2, then 3 and 1. The last row is that of the
    // identity.
    const float expected[16] = {0, 1, 0, 2, 0, 0, 1, 3, 1, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(basis.m[i], expected[i]) << i;
    }
}

TEST(Matrix4Test, PerspectiveCarriesZOverTheDistanceInW)
{
    Matrix4 matrix;
    matrix.SetIdentity();
    // The last row becomes row 2 divided by the distance, replacing the 1 of the identity. At z =
    // 250, w is 250 / 250 = 1; had the old 1 stayed, it would be 2.
    matrix.SetPerspective(250.0f);
    Vector4 out;
    TransformPoint4(out, matrix, Vector4{0.0f, 0.0f, 250.0f, 1.0f});
    ExpectVector(out, 0.0f, 0.0f, 250.0f, 1.0f);
    TransformPoint4(out, matrix, Vector4{3.0f, 4.0f, 500.0f, 1.0f});
    EXPECT_NEAR(out.w, 2.0f, kTolerance);
}

TEST(Matrix4Test, ScaleAndCentreTouchOnlyTheirRow)
{
    Matrix4 scaled = Counting(1.0f);
    scaled.ScaleX(2.0f);
    scaled.ScaleY(-1.0f);
    Matrix4 centred = Counting(1.0f);
    // Adds a multiple of the last row to the row, so that after the division by w the coordinate
    // moves by exactly that amount. Here the first element becomes 1 + 10 * 13 = 131.
    centred.AddCenterX(10.0f);
    centred.AddCenterY(0.5f);
    const Matrix4 original = Counting(1.0f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(scaled.At(0, c), 2.0f * original.At(0, c));
        EXPECT_EQ(scaled.At(1, c), -original.At(1, c));
        EXPECT_EQ(centred.At(0, c), original.At(0, c) + 10.0f * original.At(3, c));
        EXPECT_EQ(centred.At(1, c), original.At(1, c) + 0.5f * original.At(3, c));
        for (int r = 2; r < 4; ++r) {
            EXPECT_EQ(scaled.At(r, c), original.At(r, c));
            EXPECT_EQ(centred.At(r, c), original.At(r, c));
        }
    }
}

// A camera 10 units behind the origin, a rotation of the scene, the perspective of a
// 200-unit viewing distance and the screen centre (320, 240), applied to one point.
TEST(Matrix4Test, ComposedCameraTakesAPointToTheScreen)
{
    Matrix4 camera;
    camera.SetBasis(Vector4{0.0f, 0.0f, 10.0f}, Vector4{1.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f},
                    Vector4{0.0f, 0.0f, 1.0f});
    // The perspective must come before the centre, because the centre is added through the last
    // row, which the perspective rewrites. In the other order the offset would not be scaled by w
    // and the division would distort it.
    camera.SetPerspective(200.0f);
    camera.AddCenterX(320.0f);
    camera.AddCenterY(240.0f);
    Matrix4 spin;
    spin.SetRotation(Vector4{0.0f, 0.0f, 1.0f}, std::numbers::pi_v<float> / 2);
    Matrix4 whole;
    MultiplyMatrix4(whole, camera, spin);

    // The quarter turn takes (20, -10, 30) to (10, 20, 30); the camera's z is then 40
    // and w = 30 / 200 + 10 / 200 = 0.2.
    Vector4 out;
    TransformPoint4(out, whole, Vector4{20.0f, -10.0f, 30.0f, 1.0f});
    EXPECT_NEAR(out.w, 0.2f, kTolerance);
    EXPECT_NEAR(out.z, 40.0f, 1e-4f);
    // Before the division x is 10 + 320 * 0.2 = 74 and y is 20 + 240 * 0.2 = 68, so the screen
    // point is (370, 340).
    EXPECT_NEAR(out.x / out.w, 320.0f + 10.0f / 0.2f, 1e-3f);
    EXPECT_NEAR(out.y / out.w, 240.0f + 20.0f / 0.2f, 1e-3f);
}

} // namespace
