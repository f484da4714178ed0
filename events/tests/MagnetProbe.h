#pragma once

#include "physics/joints/RelationshipData.h"
#include "physics/sim/MagnetJoint.h"
#include "physics/sim/RelationshipRPROMagnet.h"
#include "platform/physics/RproJoint.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/KitMath.h"
#include "scene/model/rigs/RigNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// One hold mode of a rig node and the magnets it should make: whether each
// exists and the kit strengths it pulls with.
struct HoldModeCase {
    int mode;
    bool translation;
    platform::physics::Vec3 linear;
    bool rotation;
    platform::physics::Vec3 angular;
};

// Every hold mode: a partial hold pulls with the strength given for its kind
// of motion, a full one with `full`, and a magnet never pulls on the other
// kind.
inline std::vector<HoldModeCase> holdModeCases(platform::physics::Vec3 translationStrength,
                                               platform::physics::Vec3 rotationStrength, platform::physics::Vec3 full)
{
    using QXData::RigNode;
    const platform::physics::Vec3 zero{0.0f, 0.0f, 0.0f};
    return {
        {RigNode::NoHold, false, zero, false, zero},
        {RigNode::TranslationHold, true, translationStrength, false, zero},
        {RigNode::RotationHold, false, zero, true, rotationStrength},
        {RigNode::TranslationAndRotationHold, true, translationStrength, true, rotationStrength},
        {RigNode::FullHold, true, full, true, full},
        {RigNode::FullTranslationHold, true, full, false, zero},
        {RigNode::FullRotationHold, false, zero, true, full},
    };
}

// Expects the translation and rotation magnets the case asks for, with its
// strengths; `what` names them in the messages ("hold", "magnet"). A magnet
// missing or too many is a fatal failure.
inline void expectHoldMagnets(const HoldModeCase& c, QXData::RelationshipData* translation,
                              QXData::RelationshipData* rotation, const std::string& what)
{
    const platform::physics::Vec3 zero{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(c.translation, translation != nullptr) << "mode " << c.mode;
    ASSERT_EQ(c.rotation, rotation != nullptr) << "mode " << c.mode;
    if (c.translation) {
        auto [linear, angular] = magnetStrengths(*translation);
        jointsim::expectKitVector(linear, c.linear, "translation " + what + ", linear");
        jointsim::expectKitVector(angular, zero, "translation " + what + ", angular");
    }
    if (c.rotation) {
        auto [linear, angular] = magnetStrengths(*rotation);
        jointsim::expectKitVector(linear, zero, "rotation " + what + ", linear");
        jointsim::expectKitVector(angular, c.angular, "rotation " + what + ", angular");
    }
}

} // namespace eventtest
