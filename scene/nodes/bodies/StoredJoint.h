#pragma once

#include "base/math/Vector4.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Character;
class FrameBufferIterator;

namespace QXData {

class CharacterData;
class MetaBodyData;

// What the scene needs of a stored joint of a character. The joint kinds
// live above the scene, in the joint library, which implements this and
// installs a StoredJointCreator; the scene makes and drives every joint,
// the root joint included, through these two.
//
// A joint joins its first body part (metaBody0, the parent side) to its
// second (metaBody1, the joint's own body). The joints of a character form a
// tree of their own; a joint lists its child joints without owning them.
class StoredJoint : public TransformNode {
public:
    // One degree of freedom in its stored order; the value is scratch.
    struct DofRecord {
        int degree = 0;
        float value = 0.0f;
        bool operator==(const DofRecord&) const = default;
    };

    // Every joint kind is selected as a joint.
    static constexpr std::uint32_t kSelectionCategory = 32;

    StoredJoint() = default;
    StoredJoint(const StoredJoint& other) = default;

    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }

    // The character that owns the joint; set by the character when the
    // joint is added to it.
    virtual CharacterData* getCharacter() const = 0;
    virtual void setCharacter(CharacterData* character) = 0;

    // Tree of joints.
    virtual StoredJoint* getParentJoint() const = 0;
    virtual int getNumChildJoints() const = 0;
    virtual StoredJoint* getChildJoint(int index) const = 0;
    // Hangs the child below this joint (a child joint and a node child,
    // owned by neither) and gives it this joint's character; a name already
    // among the children is reported on the console and added all the same.
    // The character keeps owning the child.
    virtual void addChildJoint(StoredJoint* child) = 0;
    // Takes the child out of the list of child joints; the child lives on.
    virtual void removeChildJoint(StoredJoint* child) = 0;
    // Every joint below this one, depth first.
    virtual void collectSubtree(std::vector<StoredJoint*>& joints) = 0;
    // Copies this joint and its subtree into another character: every copy
    // joins the target's joints and the copy of this joint hangs below
    // targetParent (none: a top-level joint). The body names must name body
    // parts of the target (NotFoundException otherwise). Returns the copy of
    // this joint.
    virtual StoredJoint* copySubtreeInto(CharacterData& target, StoredJoint* targetParent) = 0;
    // The same, with every body name found in the map replaced by the name
    // it maps to (the target's name of a body part copied under a new name).
    using BodyNameMap = std::map<std::string, std::string>;
    virtual StoredJoint* copySubtreeInto(CharacterData& target, StoredJoint* targetParent,
                                         const BodyNameMap& bodyNames) = 0;
    // A joint of the kind the element names, with the character and this
    // joint as its parent, read from the element.
    virtual std::unique_ptr<StoredJoint> createChildFromElement(AdvXMLParser::Element& element) = 0;
    // True only for the root joint of a character.
    virtual bool isRootJoint() const { return false; }

    // The body parts the joint joins, and their names.
    virtual MetaBodyData* getMetaBody0() const = 0;
    virtual MetaBodyData* getMetaBody1() const = 0;
    virtual void setMetaBody0(MetaBodyData* body) = 0;
    virtual void setMetaBody1(MetaBodyData* body) = 0;
    virtual const std::string& getMetaBodyName0() const = 0;
    virtual const std::string& getMetaBodyName1() const = 0;

    virtual const std::vector<DofRecord>& getDofRecords() const = 0;
    // The degree order of another joint, for a copy of its branch.
    virtual void setDofRecords(const std::vector<DofRecord>& records) = 0;
    // Virtual-muscle joints are left out of mirroring and of pose capture.
    virtual bool getIsVirtualMuscle() const = 0;

    // Simulation states, for the joint and its subtree.
    virtual int getPhysicsLevel() const = 0;
    // Nothing when the joint is at that level; otherwise the second body
    // part first, then the joint, then each child joint.
    virtual void setPhysicsLevel(int level, FrameBufferIterator* position) = 0;
    virtual void resetSubtree() = 0;
    // Scales the joint and its subtree by (ratio, ratio, ratio, 1).
    virtual void scaleSubtree(const QX::Vector4& ratios) = 0;
    // Make and destroy the run-time counterparts of the joint and its
    // child joints.
    virtual void incarnate(Character* runtimeCharacter, FrameBufferIterator* position) = 0;
    virtual void disincarnate(FrameBufferIterator* position) = 0;

    // Refreshes what is drawn of the joint toward its child joints after an
    // edit; no stored joint data changes.
    virtual void updateAfterEdit() = 0;
    // A virtual-muscle joint with a second body part follows that body
    // part's owner joint; other joints stay as they are.
    virtual void updateVirtualMuscle() = 0;
    // Makes the pose of the current frame-buffer position the joint's own
    // transform; what hangs below the parent joint keeps its place.
    virtual void rebaseOnCurrentPose() = 0;
    // Run once the whole character has been read; only the skeletal kind
    // has work to do.
    virtual void postLoad() {}
};

} // namespace QXData
