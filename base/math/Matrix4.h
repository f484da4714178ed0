#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <ostream>
#include <string>

namespace QX {

// A single-precision 4x4 transform, row-major, acting on row vectors: a
// point p (w = 1) maps to p*M. Elements 0-2, 4-6, 8-10 are the rotation
// rows (images of x, y, z), 12-14 the translation, column 3 normally
// (0, 0, 0, 1). A*B applies A first. Standard layout, sixteen floats, so a
// pooled block (MatrixHandle) can hold one.
class Matrix4 {
public:
    // The identity.
    Matrix4() = default;
    Matrix4(const Vector4& row0, const Vector4& row1, const Vector4& row2, const Vector4& row3);

    // A shared identity, made on first use.
    static const Matrix4& identity();
    // Makes this matrix the identity, whatever it held.
    void setIdentity() { *this = Matrix4(); }

    float& operator()(int row, int column) { return m_elements[row * 4 + column]; }
    float operator()(int row, int column) const { return m_elements[row * 4 + column]; }
    float* data() { return m_elements; }
    const float* data() const { return m_elements; }
    bool operator==(const Matrix4& o) const = default;

    // The full 4x4 product this * b.
    Matrix4 operator*(const Matrix4& b) const;
    void getRow(Vector4& out, int row) const;
    void copyToArray(float* out) const;
    void transpose();
    // p * m over all four components.
    static Vector4 transformPoint(const Matrix4& m, const Vector4& p);
    // The translation row as a point (w = 1).
    Vector4 getPosition() const { return Vector4(m_elements[12], m_elements[13], m_elements[14], 1.0f); }

    // The rotation block: the upper-left 3x3.
    void getRotation(Matrix3& out) const;
    Matrix3 getRotation() const;
    Matrix3 getRotationMatrix3() const { return getRotation(); }
    void setRotation(const Matrix3& m);
    Vector4 getRotationQuaternion() const;
    void getRotationQuat(Vector4& out) const { out = getRotationQuaternion(); }

    void orthonormalizeFromX();
    // Rebuilds the rotation block as an orthonormal frame keeping row 0's
    // direction, with row 1 kept in the plane of rows 0 and 1: row 2 :=
    // unit(row 0 x row 1), row 1 := row 2 x unit(row 0). A nearly orthonormal
    // frame moves least this way.
    void orthonormalizeFromY();
    void frameFromXAxis();
    // Orthonormalises the rotation block only when it is not orthonormal
    // within the tolerance; an orthonormal block stays bit for bit.
    void orthonormalizeIfNeeded(float tolerance);
    // Each rotation row scaled to unit length (removes scale).
    void normaliseRotation();
    // The rotation block multiplied by the factor.
    void scaleRotation(float factor);
    // Aims the rotation block: row 0 along the direction, row 1 along the
    // part of the up vector across it, row 2 completing a right-handed
    // frame, then the frame rolled by the angle (radians) about row 0. An up
    // vector along the direction (or zero) leaves the roll to the direction
    // alone, as frameFromXAxis does; a zero direction changes nothing. The
    // rows come out unit length, so any scale is lost; the translation stays.
    void lookAt(const Vector3& direction, const Vector3& up, float angle);
    // How far, relative to its length, the up vector must stand off the
    // direction's line to name a roll.
    static constexpr float kLookAtParallelTolerance = 1e-6f;

    // Rotation block := block * X(angle), Y(angle) or A(axis, angle).
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateAxisAngle(const Vector3& axis, float angle);
    void rotateAxisAngle(const Vector4& axis, float angle);
    // Turns the whole transform about the line through centre along axis.
    void rotateAbout(const Vector4& axis, const Vector4& centre, float angle);
    void rotateAboutAxisThroughPoint(const Vector4& axis, const Vector4& point, float angle)
    {
        rotateAbout(axis, point, angle);
    }

    // Rotation block := X(angle), translation zero, element 15 one.
    void setToRotationX(float angle);
    void setRotationX(float angle) { setToRotationX(angle); }
    // The same with the angle negated: the quarter turn of Z-up files.
    void setRotationAboutX(float angle) { setToRotationX(-angle); }

    // Rotation block setters; the translation stays.
    void setRotationEulers(int orderCode, const Vector3& angles);
    void setRotationEulers(const std::string& orderName, const Vector3& angles);
    void setRotationQuat(const Vector4& q);
    void setRotationShoulderEulers(const Vector3& angles);
    void setRotationTS(const Vector3& ts);
    void setRotationTSA(const Vector3& tsa);

    // this := this * the reflection across the plane (a, b, c, d):
    // a*x + b*y + c*z + d = 0 with (a, b, c) a unit normal.
    void reflect(const Vector4& plane);

    // this := this * orthonormal(m).
    void multiplyOrthonormal(const Matrix4& m);
    void multiplyOrthonormalized(const Matrix4& m) { multiplyOrthonormal(m); }
    void preRotate(const Matrix4& m) { multiplyOrthonormal(m); }
    void multiply(const Matrix4& m) { multiplyOrthonormal(m); }
    // In place: the inverse of a rotation and translation.
    void invertRigid();
    void rigidInverse() { invertRigid(); }
    // this := this * rigid inverse of m.
    void multiplyInverse(const Matrix4& m);
    // this := this * orthonormal(a) * inverse(b).
    void changeBasis(const Matrix4& a, const Matrix4& b);

    // Throws CppUnit::CompareException on the first element off by more
    // than the tolerance.
    void compare(const Matrix4& other, double tolerance) const;

    float m_elements[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// Text dump: one line per row, each element preceded by a blank unless it
// is negative (or NaN), columns ten characters wide.
std::ostream& operator<<(std::ostream& stream, const Matrix4& m);

} // namespace QX
