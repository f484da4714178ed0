/*
 * Pushes a group of bodies along one force: apply finds their mass-weighted centre, moves the
 * transform there and gives each body the velocity change that pushFor works out from its offset
 * to that centre.
 */
#include "events/physics/ForceApplier.h"

#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <cmath>

namespace QXData {

QX::Vector3 ForceApplier::positionOf(MetaBodyData& body)
{
    const QX::Matrix4& m = body.getCurrentTM();
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

QX::Vector3 ForceApplier::centreOf(const std::vector<MetaBodyData*>& bodies)
{
    QX::Vector3 centre(0.0f, 0.0f, 0.0f);
    float mass = 0.0f;
    // Masses 1 and 3 at x = 0 and x = 4 sum to 12 over a mass of 4, so the centre's x is 3.
    for (MetaBodyData* body : bodies) {
        const float m = body->getMass();
        centre = centre + positionOf(*body) * m;
        mass += m;
    }
    if (mass > kMassEpsilon)
        centre = centre * (1.0f / mass);
    return centre;
}

QX::Vector3 ForceApplier::pushFor(const QX::Vector3& force, const QX::Vector3& offset, float relativeAcceleration)
{
    if (offset.calcNorm() < kCentreDistance)
        return force;
    QX::Vector3 unit = force;
    unit.normalize();
    const QX::Vector3 lever = offset.cross(unit);
    // The lever's length is the body's distance from the force's line through the centre. Force
    // (0, 0, -2), offset (3, 0, 0) and acceleration 0.5 give (3 * 0.5 + 1) * 2 = 5, a push of (0,
    // 0, -5).
    float scale = (lever.calcNorm() * relativeAcceleration + 1.0f) * force.calcNorm();
    // A negative or undefined push is no push.
    if (!(scale >= 0.0f))
        scale = 0.0f;
    return unit * scale;
}

void ForceApplier::apply(FrameBufferIterator* position)
{
    if (!m_transform)
        return;
    const QX::Vector3 centre = centreOf(m_bodies);
    (*m_transform)(3, 0) = centre[0];
    (*m_transform)(3, 1) = centre[1];
    (*m_transform)(3, 2) = centre[2];
    const QX::Vector3 force((*m_transform)(0, 0), (*m_transform)(0, 1), (*m_transform)(0, 2));
    for (MetaBodyData* body : m_bodies) {
        body->applyImpulseViaVelocity(pushFor(force, positionOf(*body) - centre, m_relativeAcceleration));
        if (position)
            body->setBufferedDrawModeFlag(RenderGlobals::Driven, true, *position);
    }
}

} // namespace QXData
