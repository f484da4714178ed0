#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <GL/gl.h>

#include <cmath>

namespace toolstest {

// The matrices that OpenGL and GLU document for their calls, in the order
// OpenGL reads them back (column after column), to compare with what a
// camera left in the matrix stacks.

inline void setColumnMajor(QX::Matrix4& m, int row, int column, float value)
{
    m.m_elements[column * 4 + row] = value;
}

inline QX::Matrix4 lookAtMatrix(QX::Vector3 eye, QX::Vector3 centre, QX::Vector3 up)
{
    QX::Vector3 f = centre - eye;
    f.normalize();
    up.normalize();
    QX::Vector3 s = f.cross(up);
    s.normalize();
    const QX::Vector3 u = s.cross(f);
    QX::Matrix4 m;
    for (int c = 0; c < 3; ++c) {
        setColumnMajor(m, 0, c, s[c]);
        setColumnMajor(m, 1, c, u[c]);
        setColumnMajor(m, 2, c, -f[c]);
    }
    setColumnMajor(m, 0, 3, -s.dot(eye));
    setColumnMajor(m, 1, 3, -u.dot(eye));
    setColumnMajor(m, 2, 3, f.dot(eye));
    return m;
}

inline QX::Matrix4 orthoMatrix(double l, double r, double b, double t, double n, double f)
{
    QX::Matrix4 m;
    setColumnMajor(m, 0, 0, static_cast<float>(2.0 / (r - l)));
    setColumnMajor(m, 1, 1, static_cast<float>(2.0 / (t - b)));
    setColumnMajor(m, 2, 2, static_cast<float>(-2.0 / (f - n)));
    setColumnMajor(m, 0, 3, static_cast<float>(-(r + l) / (r - l)));
    setColumnMajor(m, 1, 3, static_cast<float>(-(t + b) / (t - b)));
    setColumnMajor(m, 2, 3, static_cast<float>(-(f + n) / (f - n)));
    return m;
}

inline QX::Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double n, double f)
{
    const double cot = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
    QX::Matrix4 m;
    setColumnMajor(m, 0, 0, static_cast<float>(cot / aspect));
    setColumnMajor(m, 1, 1, static_cast<float>(cot));
    setColumnMajor(m, 2, 2, static_cast<float>((f + n) / (n - f)));
    setColumnMajor(m, 2, 3, static_cast<float>(2.0 * f * n / (n - f)));
    setColumnMajor(m, 3, 2, -1.0f);
    setColumnMajor(m, 3, 3, 0.0f);
    return m;
}

// a then b, both as OpenGL reads them back: the product a * b that
// glMultMatrix(b) after a leaves.
inline QX::Matrix4 glProduct(const QX::Matrix4& a, const QX::Matrix4& b)
{
    QX::Matrix4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m_elements[k * 4 + r] * b.m_elements[c * 4 + k];
            m.m_elements[c * 4 + r] = sum;
        }
    }
    return m;
}

// A right-handed turn by 90 degrees about an axis of unit length along x, y
// or z (negative for the opposite direction), as glRotatef(90, ...) makes it.
inline QX::Matrix4 quarterTurn(int axis, float sign)
{
    QX::Matrix4 m;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    setColumnMajor(m, a, a, 0.0f);
    setColumnMajor(m, b, b, 0.0f);
    setColumnMajor(m, b, a, sign);
    setColumnMajor(m, a, b, -sign);
    return m;
}

inline QX::Matrix4 readMatrix(GLenum which)
{
    QX::Matrix4 m;
    glGetFloatv(which, m.m_elements);
    return m;
}

} // namespace toolstest
