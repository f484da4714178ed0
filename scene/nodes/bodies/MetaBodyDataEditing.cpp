/*
 * Resizes a body part, keeps its markers in step with its shape, and takes it out of or into a
 * character's joint tree. scaleUniformly and scaleLength go through setSize, which writes the
 * shape, refreshes the render object and hands per-axis ratios to moveMarkers. The character owns
 * the body part, its joint and its markers, while the tree links between them are plain pointers,
 * so the order of unlinking, releasing and adding matters. removeFromScene and moveInto can delete
 * the very object they run on; past that point they use only locals and parameters.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/ShapeScaling.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/bodies/StoredJointCreator.h"

#include <algorithm>

// The editing tools' operations on a body part: its size, its markers, and
// moving it in the scene.

namespace QXData {

namespace {

// Such a shape keeps a radius in size value 0 and a length along z in value 1, so its values do
// not line up with x, y and z. setSize and moveMarkers treat it apart for that reason.
bool hasRadiusAndLength(const Geometry& shape)
{
    return shape.getKind() == Geometry::Cylinder || shape.getKind() == Geometry::Sphyl;
}

// The ratio of a new size value to the old; an old value of 0 takes the
// fallback, since nothing can be divided by it.
float sizeRatio(float newValue, float oldValue, float fallback)
{
    return oldValue != 0.0f ? newValue / oldValue : fallback;
}

void showSize(Renderable* object, const Geometry& shape)
{
    // Without a render object the shape still changes; there is just nothing to show it on.
    if (!object)
        return;
    const float shown[] = {shape.getParam(0), shape.getParam(1), shape.getParam(2), shape.getParam(3)};
    object->setSize(shown);
}

// A transform without rotation at the translation.
QX::Matrix4 translationOnly(float x, float y, float z)
{
    QX::Matrix4 matrix;
    matrix(3, 0) = x;
    matrix(3, 1) = y;
    matrix(3, 2) = z;
    return matrix;
}

} // namespace

// --- Size --------------------------------------------------------------------

int MetaBodyData::getNumSizeParameters()
{
    if (!m_inertialBody)
        return 0;
    // The table is indexed by the numeric value of the kind, so its order must match the enum's.
    return Geometry::kGeometryKindParamCounts[static_cast<std::size_t>(m_inertialBody->getGeometry().getKind())];
}

// Leaves out untouched without an inertial body, which is why the callers here test for one first.
// The fourth value is reported as 0, and scaleUniformly hands that 0 on to setParams.
void MetaBodyData::getSize(QX::Vector4& out)
{
    if (!m_inertialBody)
        return;
    const Geometry& shape = m_inertialBody->getGeometry();
    out = QX::Vector4(shape.getParam0(), shape.getParam1(), shape.getParam2(), 0.0f);
}

// Scales the shape itself instead of going through setSize, so the scale serves directly as the
// markers' ratio. Collision models that use the parent's scale follow; the others keep their size.
void MetaBodyData::scaleBy(const QX::Vector3& scale)
{
    if (!m_inertialBody)
        return;
    Geometry& shape = m_inertialBody->getGeometry();
    // A scale the shape refuses moves nothing of the body.
    if (!shape.scale(scale[0], scale[1], scale[2]))
        return;
    showSize(getRenderObject(), shape);
    moveMarkers(shape, scale);
    for (const auto& [name, model] : m_collisionModels)
        if (model->usesParentScale())
            model->scaleBy(scale);
}

void MetaBodyData::setSize(const QX::Vector4& size)
{
    if (!m_inertialBody)
        return;
    Geometry& shape = m_inertialBody->getGeometry();
    // Copied before setParams, because shape refers to the live geometry and would afterwards give
    // only new values. For a shape without radius and length, going from (4, 0, 2) to (8, 3, 2)
    // gives the ratios 2, 2 and 1: the old 0 takes over the first ratio.
    const float old[] = {shape.getParam0(), shape.getParam1(), shape.getParam2()};
    shape.setParams(size[0], size[1], size[2], size[3]);
    const float first = sizeRatio(size[0], old[0], 1.0f);
    QX::Vector3 ratio;
    // The y ratio can stay 0 here because moveMarkers puts the x ratio in its place. Radius 2 to 3
    // and length 10 to 5 give (1.5, 0, 0.5), which takes a marker at (0, 2, 5) to (0, 3, 2.5).
    if (hasRadiusAndLength(shape))
        ratio = QX::Vector3(first, 0.0f, sizeRatio(size[1], old[1], first));
    else
        ratio = QX::Vector3(first, sizeRatio(size[1], old[1], first), sizeRatio(size[2], old[2], first));
    showSize(getRenderObject(), shape);
    moveMarkers(shape, ratio);
}

void MetaBodyData::scaleUniformly(float factor)
{
    if (!m_inertialBody)
        return;
    QX::Vector4 size;
    getSize(size);
    setSize(QX::Vector4(size[0] * factor, size[1] * factor, size[2] * factor, size[3]));
}

void MetaBodyData::scaleLength(float factor)
{
    if (!m_inertialBody)
        return;
    QX::Vector4 size;
    getSize(size);
    // Which value counts as the length depends on the kind, so the helper changes size and setSize
    // then derives the ratios from it.
    scaleShapeLength(m_inertialBody->getGeometry().getKind(), size, factor);
    setSize(size);
}

// --- Markers -----------------------------------------------------------------

void MetaBodyData::moveMarkers(const Geometry& shape, const QX::Vector3& ratio)
{
    CharacterData* character = getCharacter();
    if (!character)
        return;
    const float yRatio = hasRadiusAndLength(shape) ? ratio[0] : ratio[1];
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    for (ObjectNode* child : getChildren()) {
        Marker* marker = character->findMarker(child->getName());
        if (!marker)
            continue;
        QX::Matrix4& transform = marker->getTMForBufferRef(current);
        // The old translation is read in full before the assignment overwrites it. Any rotation of
        // the marker is dropped.
        transform = translationOnly(transform(3, 0) * ratio[0], transform(3, 1) * yRatio, transform(3, 2) * ratio[2]);
        marker->setDirtyRecursive();
    }
}

// Half extents of (2, 3, 4) put the first three markers at (2, 0, 0), (0, 3, 0) and (0, 0, 4); one
// with a higher index stays at the origin. The body part needs its final name beforehand, since it
// goes into the marker's name and into the attachment name that removeMarkers looks for.
void MetaBodyData::createMarker(CharacterData& character, const Geometry& shape)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    for (int index = 0; index < kMarkerCount; ++index) {
        auto marker = std::make_unique<Marker>();
        marker->setAttachmentName(getName());
        marker->setIsJointMarker(false);
        QX::Vector3 position(0.0f, 0.0f, 0.0f);
        if (index < 3)
            position[index] = shape.getHalfExtent(index);
        marker->getTMForBufferRef(current) = translationOnly(position[0], position[1], position[2]);
        marker->setDirtyRecursive();
        const std::string name =
            getName() + kMarkerNameInfix + std::to_string(index) + kMarkerKindSeparator + shape.getTypeName();
        marker->setName(name);
        // Taken before the move empties marker. The character owns the marker; the child list only
        // points to it.
        Marker* added = marker.get();
        character.addMarker(name, std::move(marker)); // takes the marker only when it succeeds
        addChild(added, false);
    }
}

void MetaBodyData::removeMarkers()
{
    CharacterData* character = getCharacter();
    if (!character)
        return;
    // Collected first, because releasing a marker changes the container being walked.
    std::vector<const Marker*> attached;
    for (const auto& [name, marker] : character->getMarkers())
        if (marker->getAttachmentName() == getName())
            attached.push_back(marker.get());
    for (const Marker* marker : attached) {
        // Keeps the marker alive until removeChild has dropped the pointer to it; it is deleted at
        // the end of each turn.
        std::unique_ptr<Marker> released = character->releaseMarker(*marker);
        removeChild(released.get());
    }
}

// --- Moving in the scene -----------------------------------------------------

bool MetaBodyData::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    if (!m_ownerJoint)
        return false;
    StoredJoint* joint = m_ownerJoint;
    CharacterData* character = joint->getCharacter();
    if (character) {
        if (!character->isEnvironment() && !character->isSpecialCharacter())
            return false;
        if (character->isEnvironment() && joint == character->getRoot())
            return false;
    }
    removeMarkers();
    // Entries become null instead of being erased, so the list keeps its length and positions but
    // no longer points to this body part.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this),
                 static_cast<ObjectNode*>(nullptr));
    TransformNode::removeFromScene(context, references);
    joint->setMetaBody1(nullptr);
    setOwnerJoint(nullptr);
    if (character)
        character->releaseMetaBody(*this); // deletes this body part
    return true;
}

// The target only selects the character: the new joint hangs from that character's root, not from
// the target's joint. This body part must come from new and have no owner, because the character
// takes it over. On false nothing has changed.
bool MetaBodyData::pasteInto(MetaBodyData* target)
{
    StoredJoint* targetJoint = target ? target->getOwnerJoint() : nullptr;
    CharacterData* character = targetJoint ? targetJoint->getCharacter() : nullptr;
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    StoredJoint* root = character ? character->getRoot() : nullptr;
    if (!character || !creator || !root)
        return false;
    std::string name = kDefaultName;
    character->getMetaBodies().makeUniqueName(name);
    setName(name);

    std::unique_ptr<StoredJoint> made = creator->create(kPastedJointKind);
    made->setName(name + kJointNameSuffix);
    StoredJoint* joint = made.get();
    character->addRelationship(std::move(made));
    root->addChildJoint(joint);
    // Exists only to hand this over. If addMetaBody throws, letting go again keeps self from
    // deleting an object the caller still holds.
    std::unique_ptr<MetaBodyData> self(this);
    try {
        character->addMetaBody(name, std::move(self));
    } catch (...) {
        self.release();
        throw;
    }

    joint->setMetaBody0(nullptr);
    joint->setMetaBody1(this);
    setOwnerJoint(joint);
    joint->addChild(this, false);
    for (const auto& [modelName, model] : m_collisionModels) {
        model->setOwnerBody(this);
        model->setCollidesWithParent(true);
        model->setCollidesWithSiblings(true);
        model->setCollidesWithAncestors(true);
        addChild(model.get(), false);
    }
    for (const auto& [objectName, object] : m_fluidObjects) {
        object->setOwnerBody(this);
        addChild(object.get(), false);
    }
    if (m_inertialBody)
        createMarker(*character, m_inertialBody->getGeometry());
    return true;
}

// Moves by copying: a copy and a new joint are made first, then the old pair is deleted and the
// copy linked below the parent's joint. Callers must go on with the returned pointer, as this
// object may be gone. Null means the move was refused with nothing changed.
ObjectNode* MetaBodyData::moveInto(MetaBodyData* parent)
{
    StoredJoint* parentJoint = parent ? parent->getOwnerJoint() : nullptr;
    CharacterData* target = parentJoint ? parentJoint->getCharacter() : nullptr;
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    if (!target || !creator || parent == this)
        return nullptr;
    // Below one of its own descendants the body part would take with it the
    // joint that the new parent hangs from: refuse before anything changes.
    for (const StoredJoint* up = parentJoint; up && m_ownerJoint; up = up->getParentJoint()) {
        // With joints A above B above C, moving A's body part below C's visits C, B and then A,
        // where it is refused.
        if (up == m_ownerJoint) {
            printConsoleLine("Cannot move body part '" + getName() + "' below '" + parent->getName() +
                             "', which hangs below it");
            return nullptr;
        }
    }
    auto copy = std::make_unique<MetaBodyData>(*this);
    // Made unique against the target before anything is deleted; this body
    // part itself, about to go, is no clash.
    std::string name = copy->getName();
    // Within one character the holder is this body part itself, so the copy keeps the name, which
    // is free again once the original is released.
    if (MetaBodyData* holder = target->findMetaBody(name); holder && holder != this) {
        target->getMetaBodies().makeUniqueName(name);
        copy->setName(name);
    }
    std::unique_ptr<StoredJoint> hinge = creator->create(kMovedJointKind);
    hinge->setName(name + kJointNameSuffix);

    // The joint leaves both lists of its parent before it is deleted, so neither keeps a pointer
    // to it. A body part without a joint skips all this and stays beside its copy.
    if (StoredJoint* joint = m_ownerJoint) {
        CharacterData* own = joint->getCharacter();
        if (StoredJoint* oldParent = joint->getParentJoint()) {
            oldParent->removeChildJoint(joint);
            oldParent->removeChild(joint);
        }
        if (own)
            own->releaseRelationship(joint); // deletes the joint
        m_ownerJoint = nullptr;
        if (own)
            own->releaseMetaBody(*this); // deletes this body part
    }

    MetaBodyData* moved = copy.get();
    target->addMetaBody(name, std::move(copy));
    // The character takes the joint before it is linked anywhere, so a
    // refused name leaves no link to a deleted joint.
    StoredJoint* joint = hinge.get();
    target->addRelationship(std::move(hinge));
    parentJoint->addChildJoint(joint);
    joint->setMetaBody0(parent);
    joint->setMetaBody1(moved);
    joint->addChild(moved, false);
    moved->setOwnerJoint(joint);
    return moved;
}

} // namespace QXData
