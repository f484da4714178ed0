#pragma once

#include "physics/joints/RelationshipData.h"
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/KitMath.h"

#include <utility>

namespace eventtest {

// The physics kit's strengths of a magnet or hold in the running World:
// linear, then angular.
inline std::pair<platform::physics::Vec3, platform::physics::Vec3> magnetStrengths(QXData::RelationshipData& magnet)
{
    if (auto* rpro = dynamic_cast<RelationshipRPROMagnet*>(magnet.getRuntimeJoint()))
        return {rpro->getFrame().joint->linearStrength(), rpro->getFrame().joint->angularStrength()};
    auto& plain = dynamic_cast<MagnetJoint&>(*magnet.getRuntimeJoint());
    return {plain.getKitJoint()->linearStrength(), plain.getKitJoint()->angularStrength()};
}

// Whether the magnet exists and pulls in the running World.
inline bool isPulling(QXData::RelationshipData* magnet)
{
    return magnet && magnet->isRuntimeEnabled();
}

} // namespace eventtest
