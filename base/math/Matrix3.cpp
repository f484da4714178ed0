/*
 * Builds, combines and decomposes 3x3 float matrices stored row by row and used with row vectors,
 * so a rotation's rows are the images of the x, y and z axes. Turns are appended by multiplying on
 * the right, and sums run in double before they are narrowed. Axis-angle and the TS and TSA forms
 * go through Quat, Euler angles through the decoded order code. The shoulder form splits a
 * rotation into a twist about x followed by a swing that tilts the x axis.
 */
#include "base/math/Matrix3.h"

#include "base/math/EulerOrder.h"
#include "base/math/NearlyEqual.h"
#include "base/math/Quat.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace QX {

namespace {

// Cosine threshold below which an Euler decomposition is singular.
constexpr double kEulerSingular = 16.0 * FLT_EPSILON;

bool vectorsWithin(const Vector3& a, const Vector3& b, float tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (!isNearlyEqual(a[i], b[i], tolerance))
            return false;
    }
    return true;
}

} // namespace

Matrix3::Matrix3(const Vector3& row0, const Vector3& row1, const Vector3& row2)
{
    setRow(0, row0);
    setRow(1, row1);
    setRow(2, row2);
}

Vector3 Matrix3::getRow(int row) const
{
    return {m_elements[row * 3], m_elements[row * 3 + 1], m_elements[row * 3 + 2]};
}

void Matrix3::setRow(int row, const Vector3& v)
{
    for (int c = 0; c < 3; ++c)
        m_elements[row * 3 + c] = v[c];
}

void Matrix3::setIdentity()
{
    *this = Matrix3();
}

// Exchanges the three pairs across the diagonal in place.
void Matrix3::transpose()
{
    std::swap(m_elements[1], m_elements[3]);
    std::swap(m_elements[2], m_elements[6]);
    std::swap(m_elements[5], m_elements[7]);
}

// Computes this times b. For row vectors the result applies this matrix first and b second.
void Matrix3::multiply(Matrix3& out, const Matrix3& b) const
{
    // Built in a local because callers pass *this as out; writing directly would overwrite
    // elements still to be read.
    Matrix3 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += double((*this)(i, k)) * b(k, j);
            result(i, j) = static_cast<float>(sum);
        }
    }
    out = result;
}

void Matrix3::multiplyTransposed(const Matrix3& b)
{
    // The copy leaves b unchanged and also allows b to be this matrix. For a pure rotation the
    // transpose is the inverse, so the call takes b's turn off again.
    Matrix3 bt = b;
    bt.transpose();
    multiply(*this, bt);
}

void Matrix3::multiplyVector(Vector3& out, const Vector3& v) const
{
    // Each component is a row dotted with v; the local lets out and v be the same vector.
    Vector3 result;
    for (int i = 0; i < 3; ++i)
        result[i] = static_cast<float>(double((*this)(i, 0)) * v[0] + double((*this)(i, 1)) * v[1]
                                       + double((*this)(i, 2)) * v[2]);
    out = result;
}

void Matrix3::setRotation(const Vector3& axis, float angle)
{
    // Turning the three identity rows gives the images of the axes, which are the rows of the
    // rotation matrix.
    setIdentity();
    for (int row = 0; row < 3; ++row) {
        Vector3 v = getRow(row);
        v.radArbitraryRotate(axis, angle);
        setRow(row, v);
    }
}

void Matrix3::rotate(const Vector3& axis, float angle)
{
    Matrix3 r;
    r.setRotation(axis, angle);
    multiply(*this, r);
}

void Matrix3::setRotationY(float angle)
{
    // A quarter turn takes the x row to (0, 0, -1) and the z row to (1, 0, 0).
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    *this = Matrix3(Vector3(c, 0.0f, -s), Vector3(0.0f, 1.0f, 0.0f), Vector3(s, 0.0f, c));
}

void Matrix3::setRotationZ(float angle)
{
    // A quarter turn takes the x row to (0, 1, 0) and the y row to (-1, 0, 0).
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    *this = Matrix3(Vector3(c, s, 0.0f), Vector3(-s, c, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
}

void Matrix3::rotateX(float angle)
{
    Matrix3 r;
    makeRotationX(r, angle);
    multiply(*this, r);
}

void Matrix3::rotateY(float angle)
{
    Matrix3 r;
    r.setRotationY(angle);
    multiply(*this, r);
}

void Matrix3::rotateZ(float angle)
{
    Matrix3 r;
    r.setRotationZ(angle);
    multiply(*this, r);
}

void Matrix3::frameFromXAxis()
{
    // Only the direction of row 0 survives. The y row becomes the part of the helper vector
    // perpendicular to x, and the order of the cross products makes the frame right-handed.
    Vector3 x = getRow(0);
    const Vector3 other = x.getOrthogonal();
    x.normalize();
    Vector3 z = x.cross(other);
    z.normalize();
    Vector3 y = z.cross(x);
    y.normalize();
    *this = Matrix3(x, y, z);
}

void Matrix3::orthonormalize()
{
    // Row 0 keeps its direction, row 1 loses its part along row 0 and row 2 is replaced. Rows
    // (2,0,0) and (1,1,0) give x (1,0,0), z (0,0,1) and y (0,1,0). Rows 0 and 1 must not be
    // parallel, as their cross product is then zero.
    Vector3 x = getRow(0);
    x.normalize();
    Vector3 z = x.cross(getRow(1));
    z.normalize();
    Vector3 y = z.cross(x);
    y.normalize();
    *this = Matrix3(x, y, z);
}

bool Matrix3::isIdentity(float tolerance) const
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double value = (*this)(r, c);
            const bool passes = r == c ? isNearlyEqual(value, 1.0, tolerance) : isNearlyZero(value, tolerance);
            if (!passes)
                return false;
        }
    }
    return true;
}

bool Matrix3::invert()
{
    const auto m = [this](int r, int c) { return double((*this)(r, c)); };
    // All nine cofactors are taken before any element is written, since m reads this matrix.
    double cofactor[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Wrapping the indices around builds the alternating sign in, so no separate sign
            // factor is needed.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r * 3 + c] = m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1);
        }
    }
    const double determinant = m(0, 0) * cofactor[0] + m(0, 1) * cofactor[1] + m(0, 2) * cofactor[2];
    // Only an exact zero counts as singular; the matrix is then reset to identity and false tells
    // the caller.
    if (determinant == 0.0) {
        setIdentity();
        return false;
    }
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            (*this)(r, c) = static_cast<float>(cofactor[c * 3 + r] / determinant);
    }
    return true;
}

void Matrix3::fromTS(const Vector3& ts)
{
    *this = Quat::toMatrix(Quat::fromTS(ts));
}

void Matrix3::fromTSA(const Vector3& tsa)
{
    *this = Quat::toMatrix(Quat::fromTSA(tsa));
}

Vector3 Matrix3::toTS() const
{
    return Quat::toTS(Quat::fromMatrix(*this));
}

Vector3 Matrix3::toTSA() const
{
    return Quat::toTSA(Quat::fromMatrix(*this));
}

void Matrix3::toAxisAngle(Vector3& axis, float& angle) const
{
    Quat::toAxisAngle(Quat::fromMatrix(*this), axis, angle);
}

// The Euler conversions follow Shoemake's published code for column
// vectors; our row-vector matrix is its transpose.
void Matrix3::fromEulers(int orderCode, const Vector3& angles)
{
    const EulerOrder o = decodeEulerOrder(orderCode);
    double a = angles[0], b = angles[1], h = angles[2];
    // A rotating sequence is coded as the reversed static one: rotating "XYZ" is code 21, which
    // decodes to z, y, x. The swap brings the first angle back to x.
    if (o.rotatingFrame)
        std::swap(a, h);
    // The formulas below assume the cyclic order x, y, z; for a reversed order each angle changes
    // sign.
    if (o.oddParity) {
        a = -a;
        b = -b;
        h = -h;
    }
    const double ci = std::cos(a), cj = std::cos(b), ch = std::cos(h);
    const double si = std::sin(a), sj = std::sin(b), sh = std::sin(h);
    const double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    double column[3][3];
    const int i = o.i, j = o.j, k = o.k;
    if (o.repeated) {
        column[i][i] = cj;
        column[i][j] = sj * si;
        column[i][k] = sj * ci;
        column[j][i] = sj * sh;
        column[j][j] = -cj * ss + cc;
        column[j][k] = -cj * cs - sc;
        column[k][i] = -sj * ch;
        column[k][j] = cj * sc + cs;
        column[k][k] = cj * cc - ss;
    } else {
        column[i][i] = cj * ch;
        column[i][j] = sj * sc - cs;
        column[i][k] = sj * cc + ss;
        column[j][i] = cj * sh;
        column[j][j] = sj * ss + cc;
        column[j][k] = sj * cs - sc;
        column[k][i] = -sj;
        column[k][j] = cj * si;
        column[k][k] = cj * ci;
    }
    // Storing the transpose gives the row-vector form. Code 0 with angles (t, 0, 0) yields rows
    // (1,0,0), (0,cos t,sin t) and (0,-sin t,cos t), the same as makeRotationX.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            (*this)(r, c) = static_cast<float>(column[c][r]);
    }
}

Vector3 Matrix3::toEulers(int orderCode) const
{
    const EulerOrder o = decodeEulerOrder(orderCode);
    const auto m = [this](int r, int c) { return double((*this)(c, r)); }; // column-vector view
    const int i = o.i, j = o.j, k = o.k;
    double a, b, h;
    if (o.repeated) {
        const double sy = std::sqrt(m(i, j) * m(i, j) + m(i, k) * m(i, k));
        // sy is the size of the middle angle's sine. Near zero the first and last turns share one
        // axis and only their combination can be read, so the first angle takes it all and the
        // last is 0.
        if (sy > kEulerSingular) {
            a = std::atan2(m(i, j), m(i, k));
            b = std::atan2(sy, m(i, i));
            h = std::atan2(m(j, i), -m(k, i));
        } else {
            a = std::atan2(-m(j, k), m(j, j));
            b = std::atan2(sy, m(i, i));
            h = 0.0;
        }
    } else {
        // cy is not negative, so the middle angle lies within a quarter turn of zero. Larger input
        // angles come back as a different triple for the same rotation.
        const double cy = std::sqrt(m(i, i) * m(i, i) + m(j, i) * m(j, i));
        if (cy > kEulerSingular) {
            a = std::atan2(m(k, j), m(k, k));
            b = std::atan2(-m(k, i), cy);
            h = std::atan2(m(j, i), m(i, i));
        } else {
            a = std::atan2(-m(j, k), m(j, j));
            b = std::atan2(-m(k, i), cy);
            h = 0.0;
        }
    }
    // Undoes the sign change and the swap of fromEulers, so the angles return in the caller's
    // order.
    if (o.oddParity) {
        a = -a;
        b = -b;
        h = -h;
    }
    if (o.rotatingFrame)
        std::swap(a, h);
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(h)};
}

void Matrix3::fromEulersString(const std::string& orderName, const Vector3& angles)
{
    int letters = 0;
    const int code = parseEulerOrder(orderName, true, &letters);
    Vector3 used = angles;
    // An axis that was not named gets no turn: "XY" keeps the first two angles and zeroes the
    // third, and an empty name gives the identity.
    for (int missing = letters; missing < 3; ++missing)
        used[missing] = 0.0f;
    fromEulers(code, used);
}

void Matrix3::fromShoulderEulers(const Vector3& anglesIn)
{
    // Negative angles are lifted by whole turns so that the swing test at the end does not skip
    // them: -0.5 becomes about 5.78.
    Vector3 angles = anglesIn;
    for (int i = 0; i < 3; ++i) {
        // Stops where a turn no longer changes the float (an infinite or
        // huge angle), which would otherwise loop for ever.
        while (angles[i] < 0.0f && angles[i] + kTwoPi != angles[i])
            angles[i] += kTwoPi;
    }
    makeRotationX(*this, angles[0]);
    // At a half-turn swing angles[1] is ignored and the turn is made about z; toShoulderEulers
    // reports 0 for that angle in this case.
    if (isNearlyEqualAngle(angles[2], kPi, 1e-5)) {
        rotateZ(kPi);
        return;
    }
    // The swing axis is the y axis turned about x by angles[1], so it stays perpendicular to x.
    // Swings of 0.001 or less are dropped, leaving the pure twist.
    Vector3 v(0.0f, 1.0f, 0.0f);
    v.radRotateX(angles[1]);
    if (angles[2] > 0.001f)
        rotate(v, angles[2]);
}

bool Matrix3::toShoulderEulers(Vector3& result) const
{
    const Vector3 unitX(1.0f, 0.0f, 0.0f), unitY(0.0f, 1.0f, 0.0f);
    const Vector3 row0 = getRow(0);
    Vector3 swingAxis, axis;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    bool degenerate = unitX.axisAngleTo(row0, swingAxis, a2);
    Vector3 yr = getRow(1);
    yr.normalize();

    enum class Step { Swing, Degenerate, Twist, Done } step = Step::Swing;
    // The x axis has hardly left its own line, so the swing axis has no usable direction. The
    // swing is then close to 0 or to a half turn, and the 0.5 limit only has to tell these apart.
    if (std::sqrt(double(row0[1]) * row0[1] + double(row0[2]) * row0[2]) < 0.001) {
        degenerate = true;
        a2 = a2 >= 0.5f ? kPi : 0.0f;
        step = Step::Degenerate;
    }
    if (step == Step::Swing) {
        if (!degenerate) {
            swingAxis[0] = 0.0f;
            if (!swingAxis.axisAngleTo(unitY, axis, a1))
                a1 = -axis[0] * a1;
            // Takes the swing off the y row so that only the twist is left; clearing x removes the
            // remaining rounding error before the angle is measured.
            yr.radArbitraryRotate(swingAxis, -a2);
            yr[0] = 0.0f;
            step = Step::Twist;
        } else {
            step = Step::Degenerate;
        }
    }
    if (step == Step::Degenerate) {
        a1 = 0.0f;
        if (isNearlyEqual(a2, 0.0, 1e-6)) {
            a2 = 0.0f;
            step = Step::Twist;
        } else {
            // After a twist t and the half turn about z, row 1 is (0, -cos t, sin t). The sign
            // changes make it (0, cos t, -sin t), a twist of -t, which is why a0 takes no minus
            // sign here but does in the Twist step.
            a2 = kPi;
            yr[1] = -yr[1];
            yr[2] = -yr[2];
            yr[0] = 0.0f;
            if (!yr.axisAngleTo(unitY, axis, a0))
                a0 = axis[0] * a0;
            step = Step::Done;
        }
    }
    if (step == Step::Twist) {
        if (!yr.axisAngleTo(unitY, axis, a0))
            a0 = -axis[0] * a0;
    }
    // Brings twist and swing direction to within half a turn of zero: 4 becomes about -2.28. The
    // swing itself is not wrapped.
    for (float* angle : {&a0, &a1}) {
        if (*angle < 0.0f)
            *angle += kTwoPi;
        if (*angle > kPi)
            *angle -= kTwoPi;
    }
    result.set(a0, a1, a2);
    return degenerate;
}

void makeRotationX(Matrix3& out, float angle)
{
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    out = Matrix3(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, c, s), Vector3(0.0f, -s, c));
}

bool isOrthonormalRotation(const Matrix3& m, float tolerance)
{
    const Vector3 r0 = m.getRow(0), r1 = m.getRow(1), r2 = m.getRow(2);
    // The cross products reject mirrored frames, whose rows may all have unit length. The length
    // tests are needed as well, because an all-zero matrix satisfies every cross product.
    return vectorsWithin(r2, r0.cross(r1), tolerance) && vectorsWithin(r0, r1.cross(r2), tolerance)
        && vectorsWithin(r1, r2.cross(r0), tolerance) && r0.isUnitLength(tolerance)
        && r1.isUnitLength(tolerance) && r2.isUnitLength(tolerance);
}

} // namespace QX
