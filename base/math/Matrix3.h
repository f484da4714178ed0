#pragma once

#include "base/math/Vector3.h"

#include <string>

namespace QX {

// A single-precision 3x3 matrix, row-major. Row vectors map as v*M, so row
// i of a rotation is the image of unit axis i and M*N applies M first.
// Rotations are right-handed.
class Matrix3 {
public:
    // The identity.
    Matrix3() = default;
    Matrix3(const Vector3& row0, const Vector3& row1, const Vector3& row2);

    float& operator()(int row, int column) { return m_elements[row * 3 + column]; }
    float operator()(int row, int column) const { return m_elements[row * 3 + column]; }
    Vector3 getRow(int row) const;
    void setRow(int row, const Vector3& v);
    bool operator==(const Matrix3& o) const = default;

    void setIdentity();
    void transpose();

    // out := this * b (out is overwritten).
    void multiply(Matrix3& out, const Matrix3& b) const;
    // this := this * transpose(b).
    void multiplyTransposed(const Matrix3& b);
    // out := M * v, the column product (equal to v * transpose(M)).
    void multiplyVector(Vector3& out, const Vector3& v) const;

    // The rotation by angle about axis (not normalised here).
    void setRotation(const Vector3& axis, float angle);
    // this := this * rotation(axis, angle).
    void rotate(const Vector3& axis, float angle);
    void setRotationY(float angle);
    void setRotationZ(float angle);
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);

    // Row 0 normalised, rows 1 and 2 rebuilt from it alone.
    void frameFromXAxis();
    // Row 0 keeps its direction, row 1 stays in the plane of rows 0 and 1.
    void orthonormalize();
    // Strict element tests against the identity.
    bool isIdentity(float tolerance) const;
    // By cofactors; false, and the identity, when the determinant is 0.
    bool invert();

    // Orientation conversions. TS: twist-swing (tangents of quarter
    // angles), TSA: twist-swing angles, through the quaternion.
    void fromTS(const Vector3& ts);
    void fromTSA(const Vector3& tsa);
    Vector3 toTS() const;
    Vector3 toTSA() const;
    void toAxisAngle(Vector3& axis, float& angle) const;
    // Euler angles with an order code 0-23 (see EulerOrder.h).
    void fromEulers(int orderCode, const Vector3& angles);
    Vector3 toEulers(int orderCode) const;
    // Order given by name ("XYZ", "zyz", "RxRy"...); static axes.
    void fromEulersString(const std::string& orderName, const Vector3& angles);
    // Shoulder Euler angles: twist, direction of the swing axis in the y-z
    // plane, swing angle.
    void fromShoulderEulers(const Vector3& angles);
    // True when the swing is degenerate.
    bool toShoulderEulers(Vector3& angles) const;

    float m_elements[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// Overwrites out with the right-handed rotation about x (y turns towards z).
void makeRotationX(Matrix3& out, float angle);

// Each row equals the cross product of the other two, component by
// component strictly within the tolerance, and has unit length within it.
bool isOrthonormalRotation(const Matrix3& m, float tolerance);

} // namespace QX
