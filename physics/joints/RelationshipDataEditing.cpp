/*
 * Draws a joint as a shape with bones to its rendered child joints, and carries out edits on the
 * joint tree. Transforms keep their translation in row 3, and a child joint's transform is
 * relative to its parent joint, so that translation is also the end of the bone drawn to it.
 * Position edits run through moveByOffset, which writes the world transform at the current frame
 * buffer position, marks the subtree dirty and refreshes the parent's bones. Stretching adds a
 * scale and a turn of the parent joint. A change of character also passes on ownership, since the
 * character may hold the joint.
 */
#include "physics/joints/RelationshipData.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/math/Quat.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"

#include <algorithm>
#include <cmath>

// How a joint is drawn (its bone and draw modes), and what the editing
// tools do to it: moving, stretching, resizing, and moving it to another
// place in the scene.

namespace QXData {

namespace {

// Reads at the current frame buffer position, the one moveByOffset writes, so a position taken
// right after a move includes it.
QX::Vector3 worldPositionOf(ObjectNode& node)
{
    QX::Matrix4 world;
    node.getTM(world, ObjectNode::WorldFrame, FrameBufferPositions::getCurrent());
    return QX::Vector3(world(3, 0), world(3, 1), world(3, 2));
}

QX::Vector3 scaled(const QX::Vector3& v, float factor)
{
    return QX::Vector3(v[0] * factor, v[1] * factor, v[2] * factor);
}

} // namespace

const char* const RelationshipData::kJointMaterialTag = "joint";
const char* const RelationshipData::kFrozenJointMaterialTag = "frozenJoint";

// --- Display -----------------------------------------------------------------

float RelationshipData::getBoneRadius(float distance, bool frozen)
{
    // The radius grows with the bone's length up to a cap; a frozen character has its own ratio
    // and cap. A zero length gives a zero radius.
    if (frozen)
        return std::min(distance * kFrozenBoneRadiusRatio, kFrozenBoneRadiusCap);
    return std::min(distance * kBoneRadiusRatio, kBoneRadiusCap);
}

bool RelationshipData::isOfFrozenCharacter() const
{
    return m_character && m_character->isFrozen();
}

const Geometry& RelationshipData::styleDisplayGeometry(Geometry& shape)
{
    // The getGeometry methods pass in a static shape shared by the joints of a kind, so the flag
    // and the tags are rewritten for this joint on each call.
    shape.setRendered(m_isRendered);
    std::vector<std::string> tags{kJointMaterialTag};
    if (isOfFrozenCharacter())
        tags.emplace_back(kFrozenJointMaterialTag);
    shape.setMaterialTags(std::move(tags));
    return shape;
}

int RelationshipData::getCategory()
{
    // Climbs until a joint overrides this or has no parent joint, so joints under a root take the
    // root's draw order.
    return m_parentJoint ? m_parentJoint->getCategory() : kTopJointDrawOrder;
}

std::vector<RelationshipData*> RelationshipData::getRenderedChildJoints() const
{
    // Keeps the order of m_childJoints, because refresh pairs this list with m_boneRenderObjects
    // by index.
    std::vector<RelationshipData*> rendered;
    for (RelationshipData* child : m_childJoints) {
        if (child->m_isRendered)
            rendered.push_back(child);
    }
    return rendered;
}

void RelationshipData::setBone(Renderable& bone, RelationshipData& child)
{
    // The bone runs from the joint's origin to the child's local translation. A child at (3, 4, 0)
    // gives that point as the end and a length of 5, from which getBoneRadius takes the width.
    const QX::Matrix4& local = child.getTMForBuffer(FrameBufferPositions::getCurrent());
    const QX::Vector3 end(local(3, 0), local(3, 1), local(3, 2));
    float params[Geometry::kParamCount] = {};
    params[Geometry::kBoneWidthParam] = getBoneRadius(end.calcNorm(), isOfFrozenCharacter());
    for (int c = 0; c < 3; ++c)
        params[Geometry::kBoneEndParam + c] = end[c];
    bone.setSize(params);
    bone.setDirty();
}

Renderable* RelationshipData::createRenderObject(RendererHandle* handle)
{
    // Dropped before the early returns, so that none of them leaves pointers to the bones of an
    // earlier render object.
    m_boneRenderObjects.clear();
    if (!handle || !handle->renderer)
        return nullptr;
    const QX::Matrix4* binding = &getTMForBuffer(FrameBufferPositions::getCurrent());
    Renderable* shape = handle->createRenderObject(&getGeometry(), binding, this, std::string());
    Renderable* compound = handle->createCompoundRenderable(shape);
    // Without a compound there is nothing to hang bones on: the joint is drawn as its bare shape
    // and the bone list stays empty.
    if (!compound)
        return shape;
    for (RelationshipData* child : getRenderedChildJoints()) {
        // The compound's head has placed the joint: a bone is drawn in the
        // joint's frame, bound to nothing more.
        Renderable* bone = handle->createRenderObject(&m_boneGeometry, nullptr, this, std::string());
        if (!bone)
            continue;
        compound->addRenderable(bone);
        m_boneRenderObjects.push_back(bone);
        // A node keeps its bones' flag as its visibility, as showing and
        // hiding it do.
        bone->setDrawModeFlag(RenderGlobals::BoneShown, getVisibility());
        setBone(*bone, *child);
    }
    return compound;
}

void RelationshipData::releaseBoneRenderObjects()
{
    // The bones live in the joint's render object; without it they are gone.
    if (getRenderObject()) {
        // Each bone got this joint as its owner in createRenderObject. The link is cut only where
        // it still names this joint, so another owner is left in place.
        for (Renderable* bone : m_boneRenderObjects) {
            if (bone->getOwner() == this)
                bone->setOwner(nullptr);
        }
    }
    m_boneRenderObjects.clear();
}

void RelationshipData::refresh()
{
    if (!getRenderObject()) {
        m_boneRenderObjects.clear();
        return;
    }
    const std::vector<RelationshipData*> children = getRenderedChildJoints();
    // Children can be added or hidden after the bones were made, so the shorter list sets the
    // count: three rendered children and two bones update two.
    const std::size_t count = std::min(children.size(), m_boneRenderObjects.size());
    for (std::size_t i = 0; i < count; ++i)
        setBone(*m_boneRenderObjects[i], *children[i]);
    markRenderObjectDirty();
}

void RelationshipData::setDrawMode(int mode)
{
    // The general selected and highlighted modes become the joint's own versions, so the base
    // class and the bones get the same mapped mode. Other modes pass unchanged.
    if (mode == kSelectedDrawMode)
        mode = kJointSelectedDrawMode;
    else if (mode == kHighlightedDrawMode)
        mode = kJointHighlightedDrawMode;
    StoredJoint::setDrawMode(mode);
    if (!getRenderObject())
        return;
    for (Renderable* bone : m_boneRenderObjects)
        bone->setDrawMode(mode);
}

void RelationshipData::forceDrawMode(int mode)
{
    setDrawMode(mode);
    // Child joints are skipped. The other children get the mode as it was passed in, without the
    // joint's mapping of selected and highlighted.
    for (ObjectNode* child : getChildren()) {
        if (!child->isJoint())
            child->setDrawMode(mode);
    }
}

// --- Moving, stretching and resizing -----------------------------------------

bool RelationshipData::canBeStretched() const
{
    // A stretch turns and scales the parent joint's side, so this joint must be its only child
    // joint; siblings would be swung along. A root can be neither end of the stretched bone.
    return !isRootJoint() && m_parentJoint && !m_parentJoint->isRootJoint() && m_parentJoint->m_childJoints.size() == 1;
}

void RelationshipData::collectMirroredBelow(std::vector<RelationshipData*>& joints)
{
    // Each branch is followed only down to its first joint with a mirror partner; the joints below
    // that one ride with it.
    for (RelationshipData* child : m_childJoints) {
        if (child->hasMirrorPartner())
            joints.push_back(child);
        else
            child->collectMirroredBelow(joints);
    }
}

void RelationshipData::moveBackToCachedPlace(const QX::Matrix4& cached)
{
    const QX::Vector3 present = worldPositionOf(*this);
    const QX::Vector3 back(cached(3, 0) - present[0], cached(3, 1) - present[1], cached(3, 2) - present[2]);
    if (canBeStretched())
        stretchTo(back);
    else
        moveByOffset(back);
    // The move above corrects the position. This restores the whole cached transform, orientation
    // included.
    setWorldTransform(WorldFrame, cached, FrameBufferPositions::getCurrent());
}

void RelationshipData::translate(const QX::Vector3& delta)
{
    // Drags the joint while its nearest mirrored descendants hold their world places. Their
    // transforms are recorded before the move, because the move carries the subtree along, and
    // each is put back afterwards. For a root nothing is listed as staying, so everything below
    // goes with it.
    m_childTransformCache.clear();
    std::vector<RelationshipData*> staying;
    if (!isRootJoint())
        collectMirroredBelow(staying);
    for (RelationshipData* joint : staying) {
        QX::Matrix4 world;
        joint->getTM(world, WorldFrame, FrameBufferPositions::getCurrent());
        m_childTransformCache[joint] = world;
    }
    if (canBeStretched())
        stretchTo(delta);
    else
        moveByOffset(delta);
    for (RelationshipData* joint : staying)
        joint->moveBackToCachedPlace(m_childTransformCache[joint]);
    m_childTransformCache.clear();
}

// Splits a drag into a change of bone length and a turn about the parent joint. With the parent at
// the origin, the joint at (2, 0, 0) and an offset of (0, 2, 0), the bone becomes (2, 2, 0): the
// factor is 2.828 / 2 = 1.414, the slide along the old bone is (0.828, 0, 0), and the turn is 45
// degrees.
StretchRecord RelationshipData::computeStretch(const QX::Vector3& offset)
{
    StretchRecord record;
    if (!m_parentJoint)
        return record;
    const QX::Vector3 pA = worldPositionOf(*this);
    const QX::Vector3 pB = worldPositionOf(*m_parentJoint);
    const QX::Vector3 oldBone = pA - pB;
    const QX::Vector3 newBone = (pA + offset) - pB;
    const float oldLength = oldBone.calcNorm();
    if (oldLength != 0.0f) {
        record.factor = newBone.calcNorm() / oldLength;
        const QX::Vector3 slide = scaled(oldBone, record.factor - 1.0f);
        record.offset = QX::Vector4(slide[0], slide[1], slide[2], 0.0f);
    }
    QX::Vector3 u = oldBone;
    u.normalize();
    QX::Vector3 w = newBone;
    w.normalize();
    // For unit vectors the length of the cross product is the sine of the angle between them. A
    // straight pull stays under the tolerance and records no turn.
    if (std::fabs(u.cross(w).calcNorm()) > kStretchTurnTolerance)
        QX::Quat::fromVectorPair(u, w, record.axis, record.angle);
    return record;
}

void RelationshipData::stretchTo(const QX::Vector3& offset)
{
    const StretchRecord record = computeStretch(offset);
    if (!m_parentJoint || record.factor == 0.0f) {
        // No bone to stretch: the joint sits on its parent's origin (or has
        // no parent joint). It still goes where it was dragged; the
        // parent's descendants stay as they are.
        moveByOffset(offset);
        return;
    }
    // The joint first slides along the old bone to the new length, and the parent's turn then
    // swings it to the dragged place. The slide is expressed in the old bone's direction, so it
    // has to come before the turn.
    moveByOffset(QX::Vector3(record.offset[0], record.offset[1], record.offset[2]));
    m_parentJoint->stretchDescendants(record);
    if (record.angle != 0.0f) {
        m_parentJoint->rotateAboutWorldAxis(record.axis, record.angle);
        // The parent's turn rotated this joint as well; the opposite turn gives it back its world
        // orientation.
        rotateAboutWorldAxis(record.axis, -record.angle);
    }
    m_parentJoint->setDirtyRecursive();
    m_parentJoint->refresh();
}

void RelationshipData::moveByOffset(const QX::Vector3& offset)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // A copy, because the matrix it comes from is overwritten below; the difference from after
    // would otherwise be zero.
    const QX::Matrix4 before = getTMForBuffer(current);
    QX::Matrix4 world;
    getTM(world, WorldFrame, current);
    for (int c = 0; c < 3; ++c)
        world(3, c) += offset[c];
    // Makes the axes perpendicular and of unit length again, so rounding from repeated moves does
    // not build up as scale or shear.
    world.orthonormalizeFromX();
    setWorldTransform(WorldFrame, world, current);
    setDirtyRecursive();
    const QX::Matrix4& after = getTMForBuffer(current);
    QX::Matrix4& own = getLocalTMRef();
    // A buffered joint can have its own matrix beside the buffer's. It gets the same change in
    // local translation, not the buffer's value: an entry going from x = 1 to x = 3 adds 2 to the
    // own x. The address check keeps a shared matrix from being moved twice.
    if (isBuffered() && &own != &after) {
        for (int c = 0; c < 3; ++c)
            own(3, c) += after(3, c) - before(3, c);
    }
    if (m_parentJoint)
        m_parentJoint->refresh();
}

void RelationshipData::resizeJoint(float factor, bool recursive)
{
    if (m_character && m_character->isSpecialCharacter()) {
        StretchRecord record;
        record.factor = factor;
        stretchDescendants(record);
    } else {
        resizeDescendants(QX::Vector4(factor, factor, factor, 1.0f));
    }
    setDirtyRecursive();
    refresh();
    // Child joints move away by the growth of their distance: with a factor of 1.5, a child 2
    // units away moves by 1 and ends 3 units away. The recursion then does the same for the
    // distances further down.
    const QX::Vector3 here = worldPositionOf(*this);
    for (RelationshipData* child : m_childJoints)
        child->moveByOffset(scaled(worldPositionOf(*child) - here, factor - 1.0f));
    if (!recursive)
        return;
    for (RelationshipData* child : m_childJoints)
        child->resizeJoint(factor, true);
}

void RelationshipData::resize(const QX::Vector4& record)
{
    // Only the first component counts; the resize is uniform.
    const float factor = record[0];
    resizeJoint(factor, true);
    // A root has no joint above it to scale its position, so it is scaled about the world origin:
    // at height 4 with a factor of 0.5 it moves by -2.
    if (isRootJoint())
        moveByOffset(scaled(worldPositionOf(*this), factor - 1.0f));
    refresh();
}

void RelationshipData::scaleSubtree(const QX::Vector4& ratios)
{
    resize(ratios);
}

void RelationshipData::updateAfterEdit()
{
    refresh();
}

void RelationshipData::updateVirtualMuscle()
{
    if (!m_isVirtualMuscle || !m_metaBody1)
        return;
    auto* bodyJoint = dynamic_cast<ObjectNode*>(m_metaBody1->getOwnerJoint());
    if (!bodyJoint || bodyJoint == this)
        return;
    // Only the position follows the body's joint; the muscle keeps its orientation.
    moveByOffset(worldPositionOf(*bodyJoint) - worldPositionOf(*this));
}

void RelationshipData::rebaseOnCurrentPose()
{
    if (!isBuffered())
        return;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    const QX::Matrix4 currentPose = getTMForBuffer(current);
    QX::Matrix4& own = getLocalTMRef();
    // The primary frame absorbs the change of pose: it becomes frame * scene pose *
    // inverse(current pose), so the frame times the new pose equals the frame times the old one,
    // and angles measured against that product do not jump. This comes before own is overwritten,
    // while the old pose is still there.
    if (m_primaryFrame) {
        QX::Matrix4& frame = m_primaryFrame->getTMForBufferRef(current);
        frame.multiplyOrthonormalized(getScenePoseTM());
        frame.multiplyInverse(currentPose);
    }
    own = currentPose;
    // The new pose is the scene's: the live frame keeps it too.
    if (FrameBuffer* buffer = getFrameBuffer())
        if (QX::Matrix4* kept = buffer->getKeptLiveTM(getBufferIndex()))
            *kept = currentPose;
    setDirtyRecursive();
}

// --- Moving in the scene -----------------------------------------------------

bool RelationshipData::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    // Entries are set to null and not erased, so the other references keep their positions in the
    // list.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
    while (!getChildren().empty()) {
        ObjectNode* first = getChildren().front();
        first->removeFromScene(context, references);
        // A child that did not leave through its own removal is taken out
        // here, so the walk always ends.
        if (!getChildren().empty() && getChildren().front() == first)
            removeChild(first);
    }
    if (m_parentJoint)
        m_parentJoint->removeChildJoint(this);
    context.collectDeletedNodes({this});
    // When the character held the joint, owned keeps it alive to the end of this method. Otherwise
    // the parent's removeChild may destroy it, so no member may be used after that call.
    std::unique_ptr<StoredJoint> owned = m_character ? m_character->releaseRelationship(this) : nullptr;
    ObjectNode* parent = getParent();
    if (!owned) {
        if (parent)
            parent->removeChild(this); // may destroy this joint
        return true;
    }
    if (parent && !parent->ownsChild(this))
        parent->removeChild(this);
    owned.reset(); // the character held the joint; it goes now
    return true;
}

void RelationshipData::changeCharacter(CharacterData* target)
{
    // The subtree is listed before any joint changes hands, so the walk does not depend on links
    // that may change meanwhile. A joint the old character held passes to the target with its
    // ownership; any other only has its character pointer changed.
    std::vector<RelationshipData*> joints{this};
    collectSubtreePreOrder(joints);
    for (RelationshipData* joint : joints) {
        std::unique_ptr<StoredJoint> owned = joint->m_character ? joint->m_character->releaseRelationship(joint) : nullptr;
        if (owned)
            target->addRelationship(std::move(owned));
        else
            joint->m_character = target;
    }
}

// A null result means the move was refused and nothing has changed: the checks all come before the
// first change.
ObjectNode* RelationshipData::moveInto(MetaBodyData* body)
{
    auto* target = body ? dynamic_cast<RelationshipData*>(body->getOwnerJoint()) : nullptr;
    if (!target)
        return nullptr;
    // Refuses the joint itself and any target below it, since attaching there would close the tree
    // into a loop.
    for (RelationshipData* joint = target; joint; joint = joint->m_parentJoint) {
        if (joint == this)
            return nullptr;
    }
    CharacterData* character = target->m_character;
    if (character) {
        // A name the receiving character holds for another joint would make
        // the move fail halfway; nothing moves then.
        std::vector<RelationshipData*> joints{this};
        collectSubtreePreOrder(joints);
        for (RelationshipData* joint : joints) {
            StoredJoint* holder = character->findRelationship(joint->getName());
            if (holder && holder != joint)
                return nullptr;
        }
        changeCharacter(character);
    }
    target->addChildJoint(this);
    setMetaBody0(body);
    return this;
}

} // namespace QXData
