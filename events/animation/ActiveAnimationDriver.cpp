/*
 * Makes a simulated character follow recorded motion by steering its effectors and, if the rig
 * asks for it, by pulling its root body with magnet joints. The motion buffer is sampled once, in
 * init, into channels keyed by time; from then on the ticks read the channels and not the buffer.
 * The calls come in the order init, prepare at the start frame, drive once per tick, finish. The
 * start orientations taken in prepare share their index with the joint entries, and the elapsed
 * time decides how far the blend from the start pose has come.
 */
#include "events/animation/ActiveAnimationDriver.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "control/CalibrationManager.h"
#include "control/EffectorBase.h"
#include "control/RuntimeCharacter.h"
#include "events/animation/AnimationEventData.h"
#include "events/poses/PoseBlender.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <algorithm>

namespace QXData {

namespace {

// Rotations within this of orthonormal are taken as they are.
constexpr float kOrthonormalTolerance = 1e-5f;
// Motion-buffer frame n is keyed at (n - keyFrameShift) frame periods.
constexpr int kKeyFrameShift = 2;

const QX::Vector3 kNoStrength(0.0f, 0.0f, 0.0f);
const QX::Vector3 kUnlimitedStrength(ActiveAnimationDriver::kLargestStrength, ActiveAnimationDriver::kLargestStrength,
                                    ActiveAnimationDriver::kLargestStrength);

// Takes the matrix by value, so the caller's transform keeps its own rotation.
QX::Matrix4 driverOrthonormal(QX::Matrix4 matrix)
{
    matrix.orthonormalizeIfNeeded(kOrthonormalTolerance);
    return matrix;
}

// Null when there is no character, no root joint or no body on that joint; callers test this one
// result for all three cases.
MetaBodyData* rootBodyOf(const CharacterData* character)
{
    StoredJoint* root = character ? character->getRoot() : nullptr;
    return root ? root->getMetaBody1() : nullptr;
}

// Calls the visitor with the cursor on each recorded frame of its buffer,
// from frame 1 on.
template <typename Visit>
void forEachRecordedFrame(FrameBufferIterator& cursor, Visit visit)
{
    // If there is no recorded frame to step to, the visitor is not called and the channels stay
    // without keys.
    if (!cursor.goToStartAndStep())
        return;
    do {
        // With a frame period of 1/30 s, frame 2 is keyed at 0 and frame 5 at 0.1 s; frame 1 falls
        // one period before zero.
        const float time = cursor.getFramePeriod() * static_cast<float>(cursor.getFrameNumber() - kKeyFrameShift);
        visit(time);
    } while (cursor.goOneStepForwardUnbounded());
}

// Builds one magnet joint on the root body and returns it switched off; prepare switches it on.
// The character, place and body are set before incarnate, and the force limits after it, because
// they go to the runtime joint. Zero in one of the two limits leaves that kind of motion free.
std::unique_ptr<RelationshipData> makeHold(const char* kind, CharacterData& character, MetaBodyData& body,
                                           FrameBufferIterator* position, bool placeAtBody, const QX::Vector3& linear,
                                           const QX::Vector3& angular)
{
    std::unique_ptr<RelationshipData> hold = ClassFactory<RelationshipData>::getInstance().create(kind, nullptr, true);
    hold->setCharacter(&character);
    if (placeAtBody)
        hold->getTMForBufferRef(position) = body.getWorldTM(position);
    // The hold stands outside the character: the root body keeps its own
    // joint and node parent.
    hold->setDetachedMetaBody1(&body);
    hold->incarnate(nullptr, position);
    // Leaves the runtime joint switched off until the start frame.
    hold->resetSubtree();
    // applyDrive comes after both limits are in place. A hold without a runtime joint is still
    // returned, and drive passes over it.
    if (Relationship* runtime = hold->getRuntimeJoint()) {
        runtime->setAngularMaxForces(angular);
        runtime->setLinearMaxForces(linear);
        runtime->applyDrive();
    }
    return hold;
}

} // namespace

ActiveAnimationDriver::ActiveAnimationDriver() = default;

ActiveAnimationDriver::~ActiveAnimationDriver() = default;

void ActiveAnimationDriver::reset()
{
    m_translationHold.reset();
    m_rotationHold.reset();
    m_joints.clear();
    for (RealChannel* channel : {&m_rootX, &m_rootY, &m_rootZ})
        channel->clearKeys();
    m_rootOrientation.clearKeys();
    m_rootDriven = false;
    m_rootStart = QX::Matrix4();
    m_startOrientations.clear();
    m_blendPeriod = 0.0f;
    m_elapsed = 0.0f;
    m_character = nullptr;
}

// Starts from an empty driver, so a second init does not add to the channels of the first. Objects
// that are not joints are skipped; the root joint feeds the place channels and other joints the
// effector channels.
void ActiveAnimationDriver::init(AnimationEventData& event, const std::vector<ObjectNode*>& objects)
{
    reset();
    CharacterData* character = event.getCharacter();
    m_character = character ? dynamic_cast<RuntimeCharacter*>(character->getRuntimeCharacter()) : nullptr;
    World* world = World::getInstance();
    // Without a world the step is zero and the elapsed time stands still.
    m_timeStep = world ? world->getPhysicsTimeStep() : 0.0f;
    m_blendPeriod = event.getEntryBlendPeriod();
    m_elapsed = 0.0f;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (ObjectNode* object : objects) {
        auto* joint = dynamic_cast<RelationshipData*>(object);
        if (!joint)
            continue;
        if (joint->isRootJoint())
            addRootChannels(event, *joint, position);
        else
            addJointChannels(event, *joint, position);
    }
    // Runs once every object has added its keys and before drive reads a value.
    for (const PoseBlendEntry& entry : m_joints)
        entry.getChannel().updateInterpolator();
    for (RealChannel* channel : {&m_rootX, &m_rootY, &m_rootZ})
        channel->updateInterpolator();
    m_rootOrientation.updateInterpolator();
    makeHolds(event, position);
}

// Adds an entry for each effector of the character that drives this joint, so a joint without such
// an effector adds nothing. The motion comes from the joint of the same name in the event's
// character copy, while the live joint supplies the frame of reference that turns it into an
// effector value.
void ActiveAnimationDriver::addJointChannels(AnimationEventData& event, RelationshipData& joint,
                                             FrameBufferIterator* position)
{
    CharacterData* character = event.getCharacter();
    if (!character)
        return;
    for (const auto& [name, effectorData] : character->getEffectors()) {
        auto* effector = dynamic_cast<EffectorBase*>(effectorData->getRuntimeEffector());
        if (!PoseBlender::drives(effector, joint))
            continue;
        StoredJoint& animated = event.getAnimationCharacter().getRelationship(joint.getName());
        QuatChannel channel(joint.getName());
        // A cursor of its own, so walking the frames leaves the buffer's record cursor where it
        // stands.
        FrameBufferIterator cursor(event.getMotionBuffer().getRecordIterator());
        forEachRecordedFrame(cursor, [&](float time) {
            const QX::Matrix4 relative =
                PoseBlender::relativeTransform(joint, animated.getTMForBuffer(&cursor), position);
            channel.setKeyFrameAt(time, PoseBlender::poseValue(*effector, relative));
        });
        constexpr bool kMustBeNew = true;
        PoseBlendEntry::addEntry(m_joints, effectorData.get(), channel, kMustBeNew);
    }
}

void ActiveAnimationDriver::addRootChannels(AnimationEventData& event, RelationshipData& joint,
                                            FrameBufferIterator* position)
{
    // A further root joint among the objects replaces the keys of an earlier one instead of mixing
    // with them.
    for (RealChannel* channel : {&m_rootX, &m_rootY, &m_rootZ})
        channel->clearKeys();
    m_rootOrientation.clearKeys();
    StoredJoint& animated = event.getAnimationCharacter().getRelationship(joint.getName());
    MetaBodyData* body = animated.getMetaBody1();
    if (!body)
        return;
    const QX::Matrix4 eventPlace = driverOrthonormal(event.getWorldTM(position));
    FrameBufferIterator cursor(event.getMotionBuffer().getRecordIterator());
    forEachRecordedFrame(cursor, [&](float time) {
        // The event's place is applied after the body's, so moving the event moves the whole
        // motion. With no rotation, a body at (1, 0, 0) and an event at (0, 0, 5) give a key at
        // (1, 0, 5). Row 3 holds the translation.
        const QX::Matrix4 place = body->getWorldTM(&cursor) * eventPlace;
        m_rootX.setKeyFrameAt(time, place(3, 0));
        m_rootY.setKeyFrameAt(time, place(3, 1));
        m_rootZ.setKeyFrameAt(time, place(3, 2));
        m_rootOrientation.setKeyFrameAt(time, place.getRotationQuaternion());
    });
    // From here on prepare takes the root's start place and drive sends targets to the holds.
    m_rootDriven = true;
}

// Makes up to two holds from the rig node's mode. Each limits its own kind of motion alone: the
// translation hold gets no angular force and the rotation hold no linear force, so together they
// can have different strengths.
void ActiveAnimationDriver::makeHolds(AnimationEventData& event, FrameBufferIterator* position)
{
    CharacterData* character = event.getCharacter();
    MetaBodyData* body = rootBodyOf(character);
    const RigNode& rig = event.getTargetRigNode();
    const int mode = rig.getHoldMode();
    if (!body || mode == RigNode::NoHold)
        return;
    const bool full = mode == RigNode::FullHold;
    if (RigNode::holdsTranslation(mode)) {
        // The full modes lift the force limit; the other holding modes use the strength stored in
        // the rig node.
        const bool unlimited = full || mode == RigNode::FullTranslationHold;
        m_translationHold = makeHold(kTranslationHoldKind, *character, *body, position, false,
                                     unlimited ? kUnlimitedStrength : rig.getPositionStrength(), kNoStrength);
    }
    if (RigNode::holdsRotation(mode)) {
        const bool unlimited = full || mode == RigNode::FullRotationHold;
        m_rotationHold = makeHold(kRotationHoldKind, *character, *body, position, true, kNoStrength,
                                  unlimited ? kUnlimitedStrength : rig.getAngularStrength());
    }
}

std::vector<RelationshipData*> ActiveAnimationDriver::holds() const
{
    std::vector<RelationshipData*> made;
    for (RelationshipData* hold : {m_translationHold.get(), m_rotationHold.get()}) {
        if (hold)
            made.push_back(hold);
    }
    return made;
}

// Reads where the character stands now, which is what drive blends away from. It must run before
// the first drive of a run, or the blend has no start orientations and uses an old root place.
void ActiveAnimationDriver::prepare(AnimationEventData& event, FrameBufferIterator* cursor)
{
    m_startOrientations.clear();
    m_elapsed = 0.0f;
    CharacterData* character = event.getCharacter();
    // Fills the list in the order of m_joints, because drive pairs the two by index. Without a
    // character it stays empty and drive takes the keyed orientations unblended.
    for (const PoseBlendEntry& entry : m_joints) {
        if (!character)
            break;
        auto& joint = dynamic_cast<RelationshipData&>(
            character->getRelationship(entry.getEffectorData()->getJointName()));
        const QX::Matrix4 relative = PoseBlender::relativeTransform(joint, joint.getTMForBuffer(cursor), cursor);
        m_startOrientations.push_back(PoseBlender::poseValue(PoseBlender::effectorOf(entry), relative));
    }
    if (m_rootDriven) {
        if (MetaBodyData* body = rootBodyOf(character))
            m_rootStart = body->getWorldTM(FrameBufferPositions::getCurrent());
    }
    for (RelationshipData* hold : holds())
        hold->enableRuntime();
}

// Sends one tick's targets. The strength decides whether and how firmly the effectors follow, but
// the root target goes out at any strength, since the holds have limits of their own.
void ActiveAnimationDriver::drive(float strength, float time)
{
    const float scaled = strength * kStrengthFactor;
    const bool driven = scaled > kStrengthThreshold;
    // A strength of 0.5 scales to 5 and drives with that factor; a strength of 0 releases the
    // effectors. The upper bound turns an infinite strength into the largest finite float.
    const float calibrationScale = driven ? std::min(scaled, kLargestStrength) : kStrengthThreshold;
    const bool calibrates = m_character && m_character->getCalibrationManager().hasCalibration(kStrengthCalibration);
    const bool blending = m_elapsed < m_blendPeriod;
    // With a period of 0.5 s and 0.125 s elapsed, the blend is 0.25. A period of zero makes
    // blending false, so the division is not reached.
    const float blend = blending ? m_elapsed / m_blendPeriod : 1.0f;
    ExprParser::ValuePtr calibration;
    calibration.setString(driven ? kStrengthCalibration : kReleaseCalibration);
    ExprParser::ValuePtr factor;
    factor.setReal(calibrationScale);
    ExprParser::ValuePtr limit;
    limit.setInt(kCalibrationClamp);
    for (std::size_t i = 0; i < m_joints.size(); ++i) {
        const PoseBlendEntry& entry = m_joints[i];
        EffectorBase& effector = PoseBlender::effectorOf(entry);
        // Released effectors get the default calibration and no rotation, so they keep their last
        // target.
        if (!driven) {
            PoseBlender::callByName(effector, PoseBlender::kSetCalibrationName, calibration);
            continue;
        }
        QX::Vector4 q = entry.getChannel().valueAt(time);
        // Without a prepared start (a run begun inside the range) the
        // keyed orientation is taken as it is.
        if (blending && i < m_startOrientations.size())
            q = QX::Quat::slerp(m_startOrientations[i], q, blend);
        ExprParser::ValuePtr rotation;
        rotation.setVector4(q.data());
        PoseBlender::callByName(effector, PoseBlender::kSetRotationName, rotation);
        if (calibrates) {
            PoseBlender::callByName(effector, PoseBlender::kSetCalibrationName, calibration);
            PoseBlender::callByName(effector, PoseBlender::kScaleCalibrationName, factor);
            PoseBlender::callByName(effector, PoseBlender::kClampCalibrationName, limit);
        }
    }
    if (m_rootDriven) {
        QX::Vector3 p(m_rootX.valueAt(time), m_rootY.valueAt(time), m_rootZ.valueAt(time));
        QX::Vector4 q = m_rootOrientation.valueAt(time);
        if (blending) {
            q = QX::Quat::slerp(m_rootStart.getRotationQuaternion(), q, blend);
            // Straight interpolation per axis: a start of 2, a key of 6 and a blend of 0.25 give
            // 3.
            for (int axis = 0; axis < 3; ++axis)
                p[axis] = blend * p[axis] + (1.0f - blend) * m_rootStart(3, axis);
        }
        QX::Matrix4 target;
        target.setRotation(QX::Quat::toMatrix(q));
        for (int axis = 0; axis < 3; ++axis)
            target(3, axis) = p[axis];
        // Both holds get the same complete transform; their force limits decide which half of it
        // acts.
        for (RelationshipData* hold : holds()) {
            if (Relationship* runtime = hold->getRuntimeJoint())
                runtime->setTransform(target);
        }
    }
    // Advances after use, so the first tick has blend 0 and asks for exactly the start pose. It
    // counts ticks and does not follow the time argument, which may begin at an offset into the
    // motion.
    m_elapsed += m_timeStep;
}

// Ends the drive but keeps channels and holds, so a later prepare can begin again without another
// init.
void ActiveAnimationDriver::finish()
{
    for (RelationshipData* hold : holds())
        hold->disableRuntime();
    for (const PoseBlendEntry& entry : m_joints) {
        EffectorBase& effector = PoseBlender::effectorOf(entry);
        effector.setCalibration(kReleaseCalibration);
        effector.hook();
    }
    m_elapsed = 0.0f;
}

} // namespace QXData
