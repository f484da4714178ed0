#pragma once

#include "base/math/Matrix4.h"
#include "scene/model/rigs/SourceRigNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameBufferIterator;
class MainPhysicsAdapter;
class PhysicsAdapter;

namespace QXData {

class CharacterData;
class Characterization;
class RelationshipData;
class RigEventData;
class RigNode;

// The run-time side of a rig event: a copy of the rig template whose nodes
// ride on the source character's body parts, with magnet joints below them
// that pull the target character's body parts along. The physics does the
// pulling, so the target keeps its own mass, limits and contacts.
//
// It works on any two frame-buffer cursors: the World's during a run, or an
// importer's while it transfers motion outside the World's loop.
class RigRetargeter {
public:
    static constexpr int kDefaultInitialPoseTicks = 20;
    // Joint kinds of the joint factory.
    static constexpr const char* kNullJointKind = "Null";
    static constexpr const char* kTranslationMagnetKind = "MagnetJointData";
    static constexpr const char* kRotationMagnetKind = "RPROMagnet";
    // Drawn while a body part is pulled by a magnet.
    static constexpr unsigned kPulledBodyRenderFlag = 1024;
    // Set while a rig node is hidden from the run's drawing.
    static constexpr unsigned kRigHiddenDrawFlag = 4096;
    // Rotation blocks read from the frame buffer are cleaned to this.
    static constexpr float kOrthonormalTolerance = 1e-05f;
    // The factor of the velocity that the target keeps on release.
    static constexpr float kReleaseVelocityFactor = 1.0f;

    RigRetargeter(FrameBufferIterator* targetIterator, FrameBufferIterator* sourceIterator);
    RigRetargeter(const RigRetargeter&) = delete;
    RigRetargeter& operator=(const RigRetargeter&) = delete;
    ~RigRetargeter();

    // Copies the event's options and builds the rig. Nothing is built for a
    // target without a characterization of the event's rig type and tweak.
    // The joint factory's unregistered-type error passes to the caller.
    void setUp(RigEventData& event, CharacterData* target, CharacterData* source);
    // One driven frame: engages the transfer on the first, drives the
    // magnets on every later one.
    void step(bool initTargetPose, bool useSubTicks, int frame);
    // Lets the target go with the velocity of its last buffered motion;
    // nothing while not engaged.
    void release();
    // Released, the joints destroyed, the rig copy emptied.
    void reset();

    bool isEngaged() const { return m_isEngaged; }
    CharacterData* getTarget() const { return m_target; }
    const QX::Matrix4& getRootTarget() const { return m_rootTarget; }
    SourceRigNode& getSourceRig() { return m_sourceRig; }
    // The joints the build made, in creation order.
    std::vector<RelationshipData*> getJoints() const;
    int getPhysicsTicks() const { return m_physicsTicks; }
    int getInitialPoseTicks() const { return m_initialPoseTicks; }

    bool isLimitCheckEnabled() const { return m_checkLimits; }
    // The report of a joint outside its runtime limits, without the joint's
    // name in front and the frame number behind.
    static constexpr const char* kLimitExceededText = " has exceeded joint limits at frame ";
    // Shared by every retargeter of the process: the next driven frame of
    // any of them runs the initial pose once more.
    static bool isInitialPoseRepeatRequested() { return s_repeatInitialPose; }
    static void clearInitialPoseRepeat() { s_repeatInitialPose = false; }

private:
    void buildRigNode(RigNode& node, RigNode& templateNode, CharacterData* source, CharacterData* target,
                      Characterization* sourceCharacterization, Characterization* targetCharacterization);
    void attachSource(RigNode& node, RigNode& templateNode, CharacterData& source,
                      Characterization& sourceCharacterization);
    void attachTarget(RigNode& node, RigNode& templateNode, CharacterData& target,
                      Characterization& targetCharacterization);
    // A new joint of the kind below the node (not owned by it), kept in
    // m_joints.
    RelationshipData& addJoint(const char* kind, RigNode& node, CharacterData& target);
    void computeRootOffset(RigEventData& event, CharacterData& target, Characterization& characterization);

    void driveJoints();
    void prepareTarget(bool initTargetPose);
    void initialisePose(bool initTargetPose);
    void runExtraPhysicsTicks(bool useSubTicks);
    void showJointBodies();
    void showRig();
    void disengage();
    void hideJointBodies();
    void hideRig();
    // The target's expression entries, then its run-time effectors.
    void updateTargetControllers();
    // With the limit check on: each joint of the target's joint table that
    // is outside its runtime limits goes to the run log and the console,
    // once per joint and frame.
    void reportJointsOutsideLimits();

    static PhysicsAdapter* physics();
    static MainPhysicsAdapter* mainPhysics();
    static FrameBufferIterator* worldIterator();

    std::vector<std::unique_ptr<RelationshipData>> m_joints;
    SourceRigNode m_sourceRig;
    QX::Matrix4 m_rootTarget;
    std::int32_t m_physicsTicks = 0;
    std::int32_t m_initialPoseTicks = kDefaultInitialPoseTicks;
    std::int32_t m_savedPhysicsLevel = 0;
    bool m_gravityEnabled = false;
    bool m_frictionEnabled = false;
    bool m_checkLimits = false;
    bool m_isVisible = false;
    // The frame being driven, and the joints already reported for it.
    std::int32_t m_frame = 0;
    std::vector<const RelationshipData*> m_reportedJoints;
    std::int32_t m_refFrame = 1;
    FrameBufferIterator* m_targetIterator;
    FrameBufferIterator* m_sourceIterator;
    const std::vector<RigNode*>* m_targetRigNodes = nullptr;
    bool m_isEngaged = false;
    CharacterData* m_target = nullptr;

    static bool s_repeatInitialPose;
};

} // namespace QXData
