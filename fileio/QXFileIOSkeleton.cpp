// Building a physical character from an imported skeleton: the joints'
// limits from the import options, and one body part with a capsule per bone.
#include "fileio/QXFileIO.h"

#include "base/core/errors/QXException.h"
#include "base/math/Quat.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The degrees of the primary frame's enable flags.
constexpr int kTwistDegreeFlag = 0;
constexpr int kSwingDegreeFlag = 1;
constexpr int kLinearDegreeFlag = 2;

// Below five degrees a soft size would come out negative, which no limit
// can be: it is held at 0.
float softLimitSize(float hardSize)
{
    return std::max(0.0f, hardSize - QXFileIO::kSoftLimitMargin);
}

QX::Vector3 boneFrameRow(const QX::Matrix4& m, int row)
{
    return QX::Vector3(m(row, 0), m(row, 1), m(row, 2));
}

// Turns the transform's rotation so that the given row runs along the
// direction; the translation stays.
void turnBoneFrameRowOnto(QX::Matrix4& m, int row, const QX::Vector3& direction)
{
    QX::Vector3 axis;
    float angle = 0.0f;
    QX::Quat::fromVectorPair(boneFrameRow(m, row), direction, axis, angle);
    m.rotateAxisAngle(axis, angle);
}

} // namespace

std::unique_ptr<QXData::SkeletalJointData> QXFileIO::makeSkeletalJoint(int kind) const
{
    const IOOptions& options = getImportOptions();
    auto joint = std::make_unique<QXData::SkeletalJointData>();
    QXData::Constraint& frame = *joint->getPrimaryFrame();
    QXData::TwistAndSwingLimit& hard = frame.getHardLimits();
    QXData::TwistAndSwingLimit& soft = frame.getSoftLimits();

    const bool twistLocked = kind == kTwistLockedBone;
    hard.setTwistSize(twistLocked ? 0.0f : options.twistLimitSize);
    soft.setTwistSize(twistLocked ? 0.0f : softLimitSize(options.twistLimitSize));
    frame.setDegreeEnabled(kTwistDegreeFlag, options.createTwistLimits);

    const bool swingLocked = kind == kSwingLockedBone;
    const float hardSwing = swingLocked ? 0.0f : options.swingLimitSize;
    const float softSwing = swingLocked ? 0.0f : softLimitSize(options.swingLimitSize);
    hard.setSwing1Size(hardSwing);
    hard.setSwing2Size(hardSwing);
    soft.setSwing1Size(softSwing);
    soft.setSwing2Size(softSwing);
    frame.setDegreeEnabled(kSwingDegreeFlag, options.createSwingLimits);

    hard.setRadiusSize(kHardLimitRadius);
    soft.setRadiusSize(kSoftLimitRadius);
    frame.setDegreeEnabled(kLinearDegreeFlag, false);
    // Twist, swing and radius all changed.
    hard.markSet();
    soft.markSet();
    return joint;
}

QXData::MetaBodyData& QXFileIO::addImportedBone(QXData::RelationshipData& joint, const QX::Vector3& bone, int kind)
{
    const float length = bone.calcNorm();
    const QX::Vector3 direction =
        length < kShortestBone ? QX::Vector3(1.0f, 0.0f, 0.0f)
                               : QX::Vector3(bone[0] / length, bone[1] / length, bone[2] / length);
    return createBoneSegment(joint, direction, length, kind);
}

void QXFileIO::addSkeletonBones()
{
    QXData::CharacterData* character = getCharacter();
    auto* root = character ? dynamic_cast<QXData::RelationshipData*>(character->getRoot()) : nullptr;
    if (!root)
        return;
    std::vector<QXData::RelationshipData*> joints{root};
    root->collectSubtreePreOrder(joints);
    FrameBufferIterator* cursor = getImportRequest().cursor;
    for (QXData::RelationshipData* joint : joints) {
        // One body part per joint: a second would take the first one's name.
        if (joint->getChildJoints().empty() || !joint->getMetaBodyName1().empty())
            continue;
        QX::Matrix4 jointWorld;
        joint->getTM(jointWorld, ObjectNode::WorldFrame, cursor);
        QX::Matrix4 childWorld;
        joint->getChildJoints().front()->getTM(childWorld, ObjectNode::WorldFrame, cursor);
        const QX::Vector3 bone(childWorld(3, 0) - jointWorld(3, 0), childWorld(3, 1) - jointWorld(3, 1),
                               childWorld(3, 2) - jointWorld(3, 2));
        addImportedBone(*joint, bone, kOrdinaryBone);
    }
}

QXData::MetaBodyData& QXFileIO::createBoneSegment(QXData::RelationshipData& joint, const QX::Vector3& direction,
                                                 float length, int kind)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    orientJointFrames(&joint, direction, kind);
    QXData::MetaBodyData& body = createBodyPart(joint);
    body.setRefFrameValue(ObjectNode::WorldFrame);

    QX::Matrix4& placement = body.getTMForBufferRef(cursor);
    turnBoneFrameRowOnto(placement, 2, direction);
    const QX::Matrix4 jointWorld = joint.getWorldTM(cursor);
    const float half = 0.5f * length;
    for (int axis = 0; axis < 3; ++axis)
        placement(3, axis) = jointWorld(3, axis) + direction[axis] * half;
    placement(3, 3) = 1.0f;
    // Placed in the world, then kept on its joint: a body part left in the
    // world stays at the skeleton's rest pose while its joints move, and a
    // run that takes the figure over from a take starts its bodies there
    // and anchors its joints where the take left them.
    placement.multiplyInverse(jointWorld);
    body.setRefFrameValue(ObjectNode::ParentFrame);
    body.setDirtyRecursive();

    Geometry shape(Geometry::Sphyl);
    shape.setParams(kBoneRadius, length, 0.0f, 0.0f);
    shape.setFileName(kInertialShapeName);
    // A copied shape has no owner: the inertial body takes it back.
    QXData::InertialBodyData& inertial = *body.getInertialBody();
    inertial.getGeometry() = shape;
    inertial.getGeometry().setGeometryParent(&inertial);
    body.createMarker(*getCharacter(), shape);
    shape.setFileName(kCollisionShapeName);
    body.getCollisionModels().begin()->second->setGeometry(shape);
    return body;
}

QXData::MetaBodyData& QXFileIO::createBodyPart(QXData::RelationshipData& joint)
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("There is no character to add the body part of " + joint.getName() + " to.");
    const std::string bodyName = joint.getName() + kBodyPartSuffix;
    auto owned = std::make_unique<QXData::MetaBodyData>();
    owned->setName(bodyName);
    QXData::MetaBodyData& body = *owned;
    // Throws DuplicateNameException for a taken name before anything changed.
    character->addMetaBody(bodyName, std::move(owned));

    body.setInertialBody(std::make_unique<QXData::InertialBodyData>());
    body.setRefFrameValue(ObjectNode::ParentFrame);
    body.getInertialBody()->getGeometry().setFileName(kInertialShapeName);

    auto collision = std::make_unique<QXData::CollisionModelData>();
    collision->setName(joint.getName() + kCollisionModelSuffix);
    collision->setCollidesWithSiblings(false);
    collision->setCollidesWithAncestors(false);
    body.addCollisionModel(std::move(collision));

    // Names the body part and takes it as a child node and owned body part.
    joint.setMetaBodyName1(body.getName());
    return body;
}

void QXFileIO::orientJointFrames(QXData::RelationshipData* joint, const QX::Vector3& direction, int kind)
{
    if (!joint || !joint->getPrimaryFrame())
        return;
    FrameBufferIterator* cursor = getImportRequest().cursor;
    const QX::Matrix4 jointWorld = joint->getWorldTM(cursor);
    QX::Matrix4& primary = joint->getPrimaryFrame()->getTMForBufferRef(cursor);
    primary = jointWorld;
    turnBoneFrameRowOnto(primary, 0, direction);
    if (kind == kTwistLockedBone)
        primary.rotateAxisAngle(boneFrameRow(primary, 2), kQuarterTurn);
    else if (kind == kSwingLockedBone)
        primary.rotateAxisAngle(boneFrameRow(primary, 1), kQuarterTurn);
    primary.multiplyInverse(jointWorld);
    if (QXData::Constraint* secondary = joint->getSecondaryFrame())
        secondary->getTMForBufferRef(cursor) = primary;
}
