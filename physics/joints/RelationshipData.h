#pragma once

#include "base/math/Vector3.h"
#include "scene/nodes/Geometry.h"
#include "scene/nodes/TransformNode.h"

#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;

// The stored form of one joint of a character: a scene node that joins a
// parent body part ("metaBody0") to a child body part ("metaBody1") and is
// saved in the character file. Every joint kind derives from it.
//
// The joints of a character form a tree of their own. A joint lists its
// child joints without owning them (the character owns every joint); each
// child is also a node child of its parent joint, again without ownership.
// The links never dangle: a joint that goes away leaves its parent joint's
// list and clears the parent link of its own child joints.
class RelationshipData : public TransformNode {
public:
    // One degree of freedom in its stored order; the value is scratch.
    struct DofRecord {
        int degree = 0;
        float value = 0.0f;
        bool operator==(const DofRecord&) const = default;
    };

    // A set over the six coordinates of a joint.
    enum CoordsTypes : unsigned {
        CoordsNone = 0,
        CoordsTwist = 1,
        CoordsSwing1 = 2,
        CoordsSwing2 = 4,
        CoordsSwing = 6,
        CoordsAngular = 7,
        CoordsPos0 = 256,
        CoordsPos1 = 512,
        CoordsPos2 = 1024,
        CoordsLinear = 1792,
        CoordsLinearAndTwist = 1793,
        CoordsLinearAndSwing1 = 1794,
        CoordsLinearAndSwing2 = 1796,
        CoordsLinearAndSwing = 1798,
        CoordsAll = 1799,
    };

    // The body name that stands for the world.
    static const char* const worldName;

    RelationshipData();
    // The node part, isVirtualMuscle, the pre- and post-rotation and the
    // bone geometry; isRendered becomes true and everything else (degree
    // list, tree links, body names, IK settings, stackIndex) starts afresh.
    // Then the copyFrom hook runs.
    RelationshipData(const RelationshipData& other);
    RelationshipData& operator=(const RelationshipData&) = delete;
    ~RelationshipData() override;

    // The kind's key for the runtime joint factory.
    virtual std::string getRuntimeKindName() const = 0;
    virtual int getNumDofs() const = 0;
    virtual float getCurrentDofValue(int degree);
    virtual CoordsTypes getFixedCoords();
    // Called by the copy constructor with the source.
    virtual void copyFrom(const RelationshipData& source);
    // {i, 0.0} for i = 0 .. getNumDofs() - 1.
    virtual void rebuildDofList();
    // Hands the stored limits to the runtime joint after a limit changed;
    // nothing while the joint has no runtime joint.
    virtual void applyRuntimeLimits();

    // ObjectNode
    bool isJoint() override { return true; }
    bool isRelationship() override { return true; }
    // Clears the joint's own state (the parent joint and character stay),
    // then the node chain's.
    void reset() override;
    // Reads the joint from its own element (the kind's tag).
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // Writes the joint's attributes into the element it is given (the kinds
    // first add their own tagged element) and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // Joint tree.
    // Makes the child a child joint and a node child of this joint; a child
    // whose name an existing child has is reported on the console and added
    // all the same. A null child, this joint or one of its ancestors (joint
    // or node) does nothing; a child of another joint leaves that joint
    // first.
    void addChildJoint(RelationshipData* child);
    // Takes the child out of the joint tree and out of this joint's node
    // children; the child itself lives on.
    void removeChildJoint(RelationshipData* child);
    // Every joint below this one, each child's subtree before the child.
    void collectSubtree(std::vector<RelationshipData*>& joints);
    // The same joints, each child before its subtree.
    void collectSubtreePreOrder(std::vector<RelationshipData*>& joints);
    const std::vector<RelationshipData*>& getChildJoints() const { return m_childJoints; }
    RelationshipData* getParentJoint() const { return m_parentJoint; }
    void setParentJoint(RelationshipData* parent) { m_parentJoint = parent; }
    CharacterData* getCharacter() const { return m_character; }
    void setCharacter(CharacterData* character) { m_character = character; }

    // A joint of the kind named by the element's tag, with its character and
    // parent joint set (isRendered taken from the parent joint) and loaded
    // from the element. An unknown tag throws UnregisteredTypeException.
    static std::unique_ptr<RelationshipData> createChildFromElement(AdvXMLParser::Element& element,
                                                                    CharacterData* character,
                                                                    RelationshipData* parentJoint);

    // Body names. The setters fill in empty names: metaBody0 from the parent
    // joint's metaBody1 (or the world), metaBody1 with the world.
    const std::string& getMetaBodyName0() const { return m_metaBodyName0; }
    const std::string& getMetaBodyName1() const { return m_metaBodyName1; }
    void setMetaBodyName0(const std::string& name);
    void setMetaBodyName1(const std::string& name);
    void resolveMetaBodies();

    // Degrees of freedom.
    const std::vector<DofRecord>& getDofRecords() const { return m_dofRecords; }
    void addDofRecord(int degree);

    bool getIsRendered() const { return m_isRendered; }
    void setIsRendered(bool rendered) { m_isRendered = rendered; }
    bool getIsVirtualMuscle() const { return m_isVirtualMuscle; }
    void setIsVirtualMuscle(bool on) { m_isVirtualMuscle = on; }
    bool isSevered() const { return m_severed; }
    void setSevered(bool severed) { m_severed = severed; }
    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
    int getPhysicsLevel() const { return m_physicsLevel; }
    int getJointIKType() const { return m_jointIKType; }
    void setJointIKType(int type) { m_jointIKType = type; }
    const std::string& getJointIKRootName() const { return m_jointIKRootName; }
    void setJointIKRootName(const std::string& name) { m_jointIKRootName = name; }
    const QX::Vector3& getPreRotation() const { return m_preRotation; }
    void setPreRotation(const QX::Vector3& rotation) { m_preRotation = rotation; }
    const QX::Vector3& getPostRotation() const { return m_postRotation; }
    void setPostRotation(const QX::Vector3& rotation) { m_postRotation = rotation; }
    int getStackIndex() const { return m_stackIndex; }
    void setStackIndex(int index) { m_stackIndex = index; }
    const Geometry& getBoneGeometry() const { return m_boneGeometry; }

    // Publishes "metaBody0" and "metaBody1" and continues the class's name
    // lookup in TransformNode; part of the joint layer's registration.
    static void registerBindings();

protected:
    // The node clone of the kinds: the target (a new joint of the same kind)
    // takes the name, isRendered, visibility and current transform.
    void copyCloneStateInto(RelationshipData& target);

private:
    void detachFromTree();

    std::vector<DofRecord> m_dofRecords;
    bool m_isRendered = true;
    bool m_isVirtualMuscle = false;
    bool m_severed = false;
    CharacterData* m_character = nullptr;
    RelationshipData* m_parentJoint = nullptr;
    int m_physicsLevel = 0;
    std::string m_metaBodyName0;
    std::string m_metaBodyName1;
    std::vector<RelationshipData*> m_childJoints;
    int m_jointIKType = 0;
    std::string m_jointIKRootName;
    QX::Vector3 m_preRotation{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_postRotation{0.0f, 0.0f, 0.0f};
    bool m_pinned = false;
    int m_stackIndex = 0;
    Geometry m_boneGeometry{Geometry::Bone};
};

} // namespace QXData
