#pragma once

#include "base/expr/script/Expression.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "events/poses/PoseBlendEntry.h"

#include <vector>

class EffectorBase;
class FrameBufferIterator;
class RuntimeCharacter;

namespace QXData {
class DesiredPoseEventData;
class RelationshipData;
} // namespace QXData

// The run-time part of a desired-pose event: one channel of desired pose
// values per effector that drives a selected joint, keyed at blend time 0
// with the pose the character had when the blend started and at the entry
// blend period with the event's target pose. Every drive hands the values at
// the blend time to the effectors, scales their calibration by the strength
// and advances the blend time by one physics time step. Effector operations
// are called by name, so any effector kind that answers the names can be
// driven.
class PoseBlender {
public:
    // The calibration through which the strength acts, and the one a
    // release goes back to.
    static constexpr const char* kStrengthCalibration = "DesiredPoseCalibration";
    static constexpr const char* kReleaseCalibration = "Default";
    // The bounds of a strength; a strength that is not a number stays so.
    static constexpr float kMinStrength = 1e-5f;
    // The limit every drive clamps the scaled calibration to.
    static constexpr int kCalibrationClamp = 100;
    // The script names called on the effectors.
    static constexpr const char* kSetRotationName = "setRawDesiredPoseRotation";
    static constexpr const char* kSetCalibrationName = "setCalibration";
    static constexpr const char* kScaleCalibrationName = "scaleCalibration";
    static constexpr const char* kClampCalibrationName = "clampCalibration";

    PoseBlender() = default;
    PoseBlender(const PoseBlender&) = delete;
    PoseBlender& operator=(const PoseBlender&) = delete;

    // Clears, compiles the event's strength text, takes the World's physics
    // time step and the character's run-time character, then makes one entry
    // per stored effector that drives one of the joints (root joints and
    // joints without a matrix in the event's pose are skipped), keyed at the
    // entry blend period with the pose value of the target. A joint listed
    // twice throws DuplicateNameException with the entries before it kept.
    void build(QXData::DesiredPoseEventData& event, const std::vector<QXData::RelationshipData*>& joints);
    // Replaces every entry's key at time 0 with the pose value of its joint
    // at the position. The blend time stays. A joint the character lacks
    // throws NotFoundException.
    void captureStartPose(QXData::DesiredPoseEventData& event, FrameBufferIterator* position);
    // One drive at the blend time; strength 0 evaluates the event's strength
    // text. The calibration is scaled only when the character has the
    // strength calibration.
    void drive(float strength);
    // Every entry's effector goes back to the release calibration.
    void release();
    void clear() { m_entries.clear(); }
    void setTime(float time) { m_time = time; }
    float getTime() const { return m_time; }
    float getTimeStep() const { return m_timeStep; }

    // Inserts a copy of the channel under the key; see PoseBlendEntry.
    bool addEntry(QXData::EffectorBaseData* effectorData, const QXData::QuatChannel& channel, bool mustBeNew)
    {
        return PoseBlendEntry::addEntry(m_entries, effectorData, channel, mustBeNew);
    }
    const std::vector<PoseBlendEntry>& getEntries() const { return m_entries; }

    // The transform of the joint that its effector turns into a pose value,
    // for the joint transform x, with the joint's constraint frames at the
    // position.
    static QX::Matrix4 relativeTransform(QXData::RelationshipData& joint, const QX::Matrix4& x,
                                         FrameBufferIterator* position);

    // The run-time effector of the entry's stored effector; QXException
    // when it has none (the character is not incarnated).
    static EffectorBase& effectorOf(const PoseBlendEntry& entry);
    // Looks the name up on the effector through the current resolver and
    // calls what it finds with the argument.
    static void callByName(EffectorBase& effector, const char* name, const ExprParser::ValuePtr& argument);
    // Whether the run-time effector turns the joint's run-time joint.
    static bool drives(EffectorBase* effector, QXData::RelationshipData& joint);
    // The effector's raw pose value for the relative transform.
    static QX::Vector4 poseValue(EffectorBase& effector, const QX::Matrix4& relative);

private:
    float evaluateStrength();

    std::vector<PoseBlendEntry> m_entries;
    ExprParser::Expression m_strength;
    // Not owned; null when the character has none.
    RuntimeCharacter* m_character = nullptr;
    float m_time = 0.0f;
    float m_timeStep = 0.0f;
};
