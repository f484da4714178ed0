#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <vector>

class FrameBufferIterator;

namespace QXData {

class MetaBodyData;

// The run-time half of a force event: the bodies to push, the event's
// transform (whose first rotation row is the force and whose translation is
// where the arrow stands) and how much more a body off the force's line is
// pushed.
struct ForceApplier {
    // Closer than this to the centre a body takes the force as it is.
    static constexpr float kCentreDistance = 1e-4f;
    // Below this total mass the centre is the plain sum of the positions.
    static constexpr float kMassEpsilon = 1e-6f;

    std::vector<MetaBodyData*> m_bodies;
    QX::Matrix4* m_transform = nullptr;
    float m_relativeAcceleration = 0.0f;

    // Where the body is now: the translation of its current transform.
    static QX::Vector3 positionOf(MetaBodyData& body);
    // The mass-weighted centre of the bodies at their current positions;
    // the plain sum of the positions when they weigh next to nothing (the
    // origin for none).
    static QX::Vector3 centreOf(const std::vector<MetaBodyData*>& bodies);
    // The velocity change of a body at the offset from the centre.
    static QX::Vector3 pushFor(const QX::Vector3& force, const QX::Vector3& offset, float relativeAcceleration);

    // Moves the arrow to the bodies' centre, changes each body's velocity
    // and marks it as pushed in the frame recorded at the position.
    void apply(FrameBufferIterator* position);
};

} // namespace QXData
