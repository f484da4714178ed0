#pragma once

#include "base/math/Matrix4.h"
#include "platform/physics/KitMath.h"

#include <cstring>

// A runtime body's transform as its holders see it, beside the kit's pose it
// was last refreshed from. The kit body keeps its pose in the second and
// copies it into the first whenever it changes, so the body never reads the
// kit to refresh them, and a holder's write shows as the two differing.
// Poses come from a pool of their own, one 128-byte block each, so a pass
// over every body's pose reads consecutive blocks rather than the bodies.
class BodyPose {
public:
    // A pose in a block of the pool, both matrices the identity; give it
    // back with release.
    static BodyPose* make();
    static void release(BodyPose* pose);

    QX::Matrix4& matrix() { return m_matrix; }
    const platform::physics::Matrix4& kitPose() const { return m_kitPose; }
    // Where the kit keeps its pose, and where it copies it.
    platform::physics::Matrix4* kitPoseStorage() { return &m_kitPose; }
    float* matrixFloats() { return m_matrix.data(); }
    // A holder wrote through the matrix since the kit last wrote both.
    bool written() const { return std::memcmp(m_matrix.data(), m_kitPose.m, sizeof(m_kitPose.m)) != 0; }

private:
    BodyPose() = default;

    QX::Matrix4 m_matrix;
    platform::physics::Matrix4 m_kitPose;
};
