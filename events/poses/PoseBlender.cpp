/*
 * Blends effectors from a captured pose to a stored one by keying a value channel for each
 * effector and sampling it at a running blend time. The build step creates the entries with their
 * target keys, the start capture adds the keys at time 0, and each drive then samples the
 * channels, passes the values on and advances the time. Both kinds of key go through the same
 * relative transform and the effector's own conversion, so they can be interpolated against each
 * other. Run-time effectors are looked up again at every use, so entries hold only the stored
 * effector data.
 */
#include "events/poses/PoseBlender.h"

#include "base/core/errors/QXException.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "control/EffectorBase.h"
#include "control/RuntimeCharacter.h"
#include "events/poses/DesiredPoseEventData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kMaxStrength = std::numeric_limits<float>::max();
// Rotations within this of orthonormal are taken as they are.
constexpr float kOrthonormalTolerance = 1e-5f;

} // namespace

// Computes secondary * x * inverse(placement), where placement is primary * the joint's current
// transform. Without a secondary frame the product starts from x alone.
QX::Matrix4 PoseBlender::relativeTransform(QXData::RelationshipData& joint, const QX::Matrix4& x,
                                           FrameBufferIterator* position)
{
    QX::Matrix4 relative = x;
    if (QXData::Constraint* secondary = joint.getSecondaryFrame()) {
        relative = secondary->getTMForBuffer(position);
        relative.multiplyOrthonormalized(x);
    }
    // A joint kind without a primary frame is placed by its own transform.
    QX::Matrix4 placement = joint.getCurrentTM();
    if (QXData::Constraint* primary = joint.getPrimaryFrame())
        placement = primary->getTMForBuffer(position) * joint.getCurrentTM();
    relative.multiplyInverse(placement);
    return relative;
}

void PoseBlender::build(QXData::DesiredPoseEventData& event, const std::vector<QXData::RelationshipData*>& joints)
{
    // Clearing comes first, so a strength text that fails to compile leaves no entries from an
    // earlier build.
    clear();
    constexpr bool kAllowAssign = false;
    constexpr bool kAllowEmpty = false;
    constexpr bool kResolveNames = true;
    m_strength.setExpression(event.getStrength(), nullptr, kAllowAssign, kAllowEmpty, nullptr, kResolveNames);
    World* world = World::getInstance();
    // Without a World the step is 0, so drives keep sampling the same blend time.
    m_timeStep = world ? world->getPhysicsTimeStep() : 0.0f;
    m_time = 0.0f;
    QXData::CharacterData* character = event.getCharacter();
    m_character = character ? dynamic_cast<RuntimeCharacter*>(character->getRuntimeCharacter()) : nullptr;
    if (!character)
        return;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    QXData::PoseData& pose = event.getPose();
    for (QXData::RelationshipData* joint : joints) {
        if (!joint || joint->isRootJoint())
            continue;
        // The scan covers all stored effectors without stopping at a match, so a joint turned by
        // two effectors gets two entries.
        for (const auto& [effectorName, effectorData] : character->getEffectors()) {
            auto* effector = dynamic_cast<EffectorBase*>(effectorData->getRuntimeEffector());
            if (!drives(effector, *joint))
                continue;
            const QX::Matrix4* target = pose.relationships.find(joint->getName());
            if (!target)
                continue;
            QXData::QuatChannel channel(joint->getName());
            channel.setKeyFrameAt(event.getEntryBlendPeriod(), poseValue(*effector, relativeTransform(*joint, *target, position)));
            // Requiring a new key turns a joint listed twice into an error instead of silently
            // keeping its first channel.
            addEntry(effectorData.get(), channel, true);
        }
    }
    for (const PoseBlendEntry& entry : m_entries)
        entry.getChannel().updateInterpolator();
}

void PoseBlender::captureStartPose(QXData::DesiredPoseEventData& event, FrameBufferIterator* position)
{
    QXData::CharacterData* character = event.getCharacter();
    if (!character)
        return;
    // Works on the entries that the build made, so it does nothing before one. The reference cast
    // throws std::bad_cast if the named relationship is not a joint.
    for (const PoseBlendEntry& entry : m_entries) {
        auto& joint = dynamic_cast<QXData::RelationshipData&>(
            character->getRelationship(entry.getEffectorData()->getJointName()));
        const QX::Matrix4 relative = relativeTransform(joint, joint.getTMForBuffer(position), position);
        entry.getChannel().setKeyFrameAt(0.0f, poseValue(effectorOf(entry), relative));
        entry.getChannel().updateInterpolator();
    }
}

float PoseBlender::evaluateStrength()
{
    m_strength.evaluate();
    ExprParser::ValuePtr& result = m_strength.result;
    if (!result.getType())
        throw QXException("The strength '" + m_strength.text + "' gave no value.");
    return result.getType()->getReal(result);
}

void PoseBlender::drive(float strength)
{
    // Zero is the signal to use the event's text, so a caller cannot ask for zero strength
    // directly. If the text also yields 0, the clamp below raises it to 1e-5.
    if (strength == 0.0f)
        strength = evaluateStrength();
    if (!std::isnan(strength))
        strength = strength < kMinStrength ? kMinStrength : strength > kMaxStrength ? kMaxStrength : strength;
    const bool calibrates = m_character && m_character->getCalibrationManager().hasCalibration(kStrengthCalibration);
    ExprParser::ValuePtr calibration;
    calibration.setString(kStrengthCalibration);
    ExprParser::ValuePtr factor;
    factor.setReal(strength);
    ExprParser::ValuePtr limit;
    limit.setInt(kCalibrationClamp);
    for (const PoseBlendEntry& entry : m_entries) {
        EffectorBase& effector = effectorOf(entry);
        ExprParser::ValuePtr rotation;
        rotation.setVector4(entry.getChannel().valueAt(m_time).data());
        callByName(effector, kSetRotationName, rotation);
        // The strength calibration is selected before scaling and clamping, so that those two act
        // on it and not on whichever calibration was set before.
        if (calibrates) {
            callByName(effector, kSetCalibrationName, calibration);
            callByName(effector, kScaleCalibrationName, factor);
            callByName(effector, kClampCalibrationName, limit);
        }
    }
    // The time advances after sampling, so the first drive after a build uses time 0 and, with a
    // step of 0.01, the second uses 0.01.
    m_time += m_timeStep;
}

void PoseBlender::release()
{
    // The entries stay listed, so the blender can drive again after a release without a new build.
    for (const PoseBlendEntry& entry : m_entries)
        effectorOf(entry).setCalibration(kReleaseCalibration);
}

EffectorBase& PoseBlender::effectorOf(const PoseBlendEntry& entry)
{
    auto* effector = dynamic_cast<EffectorBase*>(entry.getEffectorData()->getRuntimeEffector());
    if (!effector)
        throw QXException("The effector " + entry.getEffectorData()->getEffectorName() +
                          " has no run-time effector to drive.");
    return *effector;
}

void PoseBlender::callByName(EffectorBase& effector, const char* name, const ExprParser::ValuePtr& argument)
{
    ExprParser::ValuePtr method = SymbolResolver::getCurrent().resolveValue(name, &effector, nullptr);
    // An effector kind that lacks the operation raises an error here, before anything is called.
    if (ExprParser::isNullValue(method))
        throw ExprParser::UnknownSymbolException(name, "", "");
    ExprParser::ValuePtr ignored;
    method.getType()->call1(ignored, method, argument);
}

bool PoseBlender::drives(EffectorBase* effector, QXData::RelationshipData& joint)
{
    Relationship* runtimeJoint = joint.getRuntimeJoint();
    // The null check on the joint matters: without it, an effector with no client would match a
    // joint that has no run-time counterpart.
    return effector && runtimeJoint && effector->getClient() == static_cast<EffectorClient*>(runtimeJoint);
}

QX::Vector4 PoseBlender::poseValue(EffectorBase& effector, const QX::Matrix4& relative)
{
    QX::Vector4 value;
    effector.getRawDesiredForTransform(value, relative);
    return value;
}
