#pragma once

#include "base/math/Matrix4.h"

#include <cstring>

// A runtime body's transform as its holders see it, beside the kit's pose it
// was last refreshed from. The kit writes both whenever the pose changes, so
// the body never reads the kit to refresh them, and a holder's write shows
// as the two differing. Poses come from a pool of their own, one 128-byte
// block each, so a pass over every body's pose reads consecutive blocks
// rather than the bodies.
class BodyPose {
public:
    // A pose in a block of the pool, both matrices the identity; give it
    // back with release.
    static BodyPose* make();
    static void release(BodyPose* pose);

    QX::Matrix4& matrix() { return m_matrix; }
    const QX::Matrix4& kitPose() const { return m_kitPose; }
    // Where the kit writes its pose.
    float* matrixFloats() { return m_matrix.data(); }
    float* kitPoseFloats() { return m_kitPose.data(); }
    // A holder wrote through the matrix since the kit last wrote both.
    bool written() const { return std::memcmp(&m_matrix, &m_kitPose, sizeof(QX::Matrix4)) != 0; }

private:
    BodyPose() = default;

    QX::Matrix4 m_matrix;
    QX::Matrix4 m_kitPose;
};
