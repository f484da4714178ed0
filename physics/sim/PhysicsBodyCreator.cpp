/*
 * Makes an empty PhysicsBody first, then has it build its kit body from the source data and
 * transform.
 */
#include "physics/sim/PhysicsBodyCreator.h"

#include "physics/sim/PhysicsBody.h"

std::unique_ptr<RuntimeBody> PhysicsBodyCreator::create(const QXData::InertialBodyData& source,
                                                        const QX::Matrix4& transform)
{
    auto body = std::make_unique<PhysicsBody>();
    body->create(source, transform);
    return body;
}
