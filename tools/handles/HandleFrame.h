#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"

// Reading a tool's handle frame: a rigid transform whose rotation rows are
// the handle's axes and whose translation row is the handle origin.
namespace HandleFrame {

// Axis 0, 1 or 2 as a direction (w = 0).
inline QX::Vector4 axis(const QX::Matrix4& frame, int index)
{
    return QX::Vector4(frame(index, 0), frame(index, 1), frame(index, 2), 0.0f);
}

inline QX::Vector4 origin(const QX::Matrix4& frame)
{
    return frame.getPosition();
}

// The translation becomes the point.
inline void setOrigin(QX::Matrix4& frame, const QX::Vector4& point)
{
    for (int c = 0; c < 3; ++c)
        frame(3, c) = point[c];
}

// The rotation back to the identity; the origin stays.
inline void clearRotation(QX::Matrix4& frame)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            frame(r, c) = r == c ? 1.0f : 0.0f;
}

// A world point in the frame's coordinates.
inline QX::Vector4 toLocal(const QX::Matrix4& frame, const QX::Vector4& point)
{
    return point.transformInverse(frame);
}

inline QX::Vector4 toWorld(const QX::Matrix4& frame, const QX::Vector4& point)
{
    return point.transform(frame);
}

} // namespace HandleFrame
