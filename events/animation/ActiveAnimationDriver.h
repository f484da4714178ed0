#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "events/poses/PoseBlendEntry.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include <limits>
#include <memory>
#include <vector>

class FrameBufferIterator;
class ObjectNode;
class RuntimeCharacter;

namespace QXData {

class AnimationEventData;
class CharacterData;
class RelationshipData;

// Drives a simulated character toward an animation event's motion: at
// init the motion buffer becomes one channel of desired orientations per
// effector that drives one of the event's joints (and channels of the root
// body's place), and each tick sends the orientations at the animation's
// time to the effectors with a calibration scaled by the strength. The
// first entry-blend period turns from the pose the character had at the
// start. Magnet joints can hold the root body to the animated place.
class ActiveAnimationDriver {
public:
    // The calibration through which the strength acts, and the one the
    // effectors fall back to below the threshold and when the drive ends.
    static constexpr const char* kStrengthCalibration = "DesiredPoseCalibration";
    static constexpr const char* kReleaseCalibration = "Default";
    // The event's strength is scaled by this before it reaches the
    // calibration; scaled strengths not above the threshold drive nothing.
    static constexpr float kStrengthFactor = 10.0f;
    static constexpr float kStrengthThreshold = 1e-5f;
    static constexpr float kLargestStrength = std::numeric_limits<float>::max();
    static constexpr int kCalibrationClamp = 100;
    // Factory kinds of the two root holds.
    static constexpr const char* kTranslationHoldKind = "MagnetJointData";
    static constexpr const char* kRotationHoldKind = "RPROMagnet";

    ActiveAnimationDriver();
    ActiveAnimationDriver(const ActiveAnimationDriver&) = delete;
    ActiveAnimationDriver& operator=(const ActiveAnimationDriver&) = delete;
    ~ActiveAnimationDriver();

    // Builds the channels from the event's motion buffer for the joints
    // among the objects and makes the root holds of the event's hold mode.
    // A driven joint or root joint missing from the event's character copy
    // throws NotFoundException.
    void init(AnimationEventData& event, const std::vector<ObjectNode*>& objects);
    // Takes the blend origins at the start frame and switches the holds on.
    // A joint the character lacks throws NotFoundException.
    void prepare(AnimationEventData& event, FrameBufferIterator* cursor);
    // One tick at the animation time; the elapsed time advances by a time
    // step.
    void drive(float strength, float time);
    // Holds off, effectors back to their default calibration.
    void finish();
    // Back to the state of a new driver; the holds are deleted.
    void reset();

    const std::vector<PoseBlendEntry>& getJoints() const { return m_joints; }
    const std::vector<QX::Vector4>& getStartOrientations() const { return m_startOrientations; }
    RuntimeCharacter* getCharacter() const { return m_character; }
    float getTimeStep() const { return m_timeStep; }
    float getBlendPeriod() const { return m_blendPeriod; }
    float getElapsed() const { return m_elapsed; }
    QXData::RealChannel& getRootX() { return m_rootX; }
    QXData::RealChannel& getRootY() { return m_rootY; }
    QXData::RealChannel& getRootZ() { return m_rootZ; }
    QXData::QuatChannel& getRootOrientation() { return m_rootOrientation; }
    bool isRootDriven() const { return m_rootDriven; }
    const QX::Matrix4& getRootStart() const { return m_rootStart; }
    RelationshipData* getTranslationHold() const { return m_translationHold.get(); }
    RelationshipData* getRotationHold() const { return m_rotationHold.get(); }

private:
    void addJointChannels(AnimationEventData& event, RelationshipData& joint, FrameBufferIterator* position);
    void addRootChannels(AnimationEventData& event, RelationshipData& joint, FrameBufferIterator* position);
    void makeHolds(AnimationEventData& event, FrameBufferIterator* position);
    // The holds that exist, translation first.
    std::vector<RelationshipData*> holds() const;

    std::vector<PoseBlendEntry> m_joints;
    std::vector<QX::Vector4> m_startOrientations;
    // Not owned.
    RuntimeCharacter* m_character = nullptr;
    float m_timeStep = 0.0f;
    float m_blendPeriod = 0.0f;
    float m_elapsed = 0.0f;
    QXData::RealChannel m_rootX;
    QXData::RealChannel m_rootY;
    QXData::RealChannel m_rootZ;
    QXData::QuatChannel m_rootOrientation;
    bool m_rootDriven = false;
    QX::Matrix4 m_rootStart;
    std::unique_ptr<RelationshipData> m_translationHold;
    std::unique_ptr<RelationshipData> m_rotationHold;
};

} // namespace QXData
