#pragma once

// A point or direction of the three-dimensional scenes: x, y, z and w. Where only an
// axis or an origin is wanted, w is not read.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// A 4 x 4 matrix of floats, row after row: row r, column c is m[4 * r + c]. Vectors are
// columns, so a matrix applies to a vector from the left. Nothing here allocates.
struct Matrix4 {
    float m[16] = {};

    float& At(int row, int column) { return m[4 * row + column]; }
    float At(int row, int column) const { return m[4 * row + column]; }

    // All 0 but the diagonal, which is 1.
    void SetIdentity();
    // The rotation by angle radians about the axis (x, y, z), which the caller gives as
    // a unit vector; row 3 becomes 0, 0, 0, 1.
    void SetRotation(const Vector4& axis, float angle);
    // Rows 0 to 2 hold the axes in their first three columns and the dot product of
    // each axis with the origin (not negated) in the fourth; row 3 is 0, 0, 0, 1.
    void SetBasis(const Vector4& origin, const Vector4& axis0, const Vector4& axis1, const Vector4& axis2);
    // Row 3 becomes row 2 divided by the distance, so that w carries z / distance.
    void SetPerspective(float distance);
    // Row 0 (or 1) gains x (or y) times row 3: after the divide by w the screen
    // coordinates are offset by the centre.
    void AddCenterX(float x);
    void AddCenterY(float y);
    // Row 0 (or 1) times the factor.
    void ScaleX(float factor);
    void ScaleY(float factor);
};

// destination = a x b. The product is formed aside first, so destination may be a or b.
Matrix4& MultiplyMatrix4(Matrix4& destination, const Matrix4& a, const Matrix4& b);
// out = m x v; out may be v. The two names are one operation.
Vector4& TransformVector4(Vector4& out, const Matrix4& m, const Vector4& v);
Vector4& TransformPoint4(Vector4& out, const Matrix4& m, const Vector4& v);
