#pragma once

#include "base/core/framebuffer/FrameBufferTickEventListener.h"
#include "base/math/RotationVectorHistory.h"
#include "base/math/Vector3.h"
#include "physics/joints/Constraint.h"
#include "physics/sim/Relationship.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/StretchRecord.h"
#include "scene/nodes/tree/TransformRefNode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;
class MetaBodyData;

// The stored form of one joint of a character: a scene node that joins a
// parent body part ("metaBody0") to a child body part ("metaBody1") and is
// saved in the character file. Every joint kind derives from it.
//
// The joints of a character form a tree of their own. A joint lists its
// child joints without owning them (the character owns every joint); each
// child is also a node child of its parent joint, again without ownership.
// The links never dangle: a joint that goes away leaves its parent joint's
// list and clears the parent link of its own child joints.
//
// From incarnation to disincarnation the joint owns its runtime joint; the
// physics level passed down the joint tree switches that on at level 5 and
// off below it, and while it is on the joint hears the frame-buffer ticks.
// Joints start on a cache line, so what recording and the frame-buffer tick
// read of one (the node's first lines, the fields below) costs them as few
// lines as it can.
class alignas(64) RelationshipData : public StoredJoint, public FrameBufferTickEventListener {
public:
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

    // The names of the coordinate sets. A value without a name reads as
    // "CoordsLinearAndSwing"; an unknown name (and "CoordsInvalid") as
    // CoordsLinear.
    static std::string getCoordsTypesName(unsigned coords);
    static CoordsTypes getCoordsTypesFromName(const std::string& name);

    // The body name that stands for the world, in any letter case.
    static const char* const kWorldName;
    // Joints, the root among them, are drawn as the views' skeleton kind,
    // which the View menu's "Joints" and the skeletal display presets hide
    // and show.
    static constexpr int kRenderableType = 4;
    // The physics levels at which the runtime joint is on.
    static constexpr int kRuntimeLevel = 5;
    static constexpr int kTopLevel = 6;
    // Transition blend factors: below the first the runtime transform is
    // taken as it is, above the second the stored one.
    static constexpr float kBlendRuntimeOnly = 0.001f;
    static constexpr float kBlendStoredOnly = 0.999f;
    // What the frames' names add to the joint's name.
    static constexpr const char* kPrimaryFrameSuffix = "Limit";
    static constexpr const char* kSecondaryFrameSuffix = "LimitOffset";
    static constexpr const char* kDriveFrameSuffix = "DriveFrame";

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
    // Walks one level at a time to the level: the child body part first
    // (when it is resolved), then the joint, then every child joint.
    // Nothing when the joint is at that level already.
    void setPhysicsLevel(int level, FrameBufferIterator* position) override;
    // Builds the kind's default effector; kinds without one do nothing.
    virtual void createDefaultEffector() = 0;
    // SymbolSource's copy from any source stays reachable beside the hook.
    using StoredJoint::copyFrom;
    // Called by the copy constructor with the source.
    virtual void copyFrom(const RelationshipData& source);
    // Prints the joint's frames; nothing in the base.
    virtual void printConstraints();
    // {i, 0.0} for i = 0 .. getNumDofs() - 1.
    virtual void rebuildDofList();
    // Steps down (up) one level at a time until the level is reached; the
    // step from 5 to 4 switches the runtime joint off and leaves the tick
    // listeners, the step from 4 to 5 switches it on, points it at its
    // reference frame and joins them.
    virtual void lowerPhysicsLevel(int level, FrameBufferIterator* position);
    virtual void raisePhysicsLevel(int level, FrameBufferIterator* position);

    // Runtime joint forwards; without a runtime joint they do nothing and
    // the queries answer false (enabled) and true (within limits).
    void enableRuntime();
    void disableRuntime();
    bool isRuntimeEnabled();
    // Hands the stored limits to the runtime joint after a limit changed.
    virtual void applyRuntimeLimits();
    bool isWithinRuntimeLimits();
    void holdRuntimePose();
    void releaseRuntimeDrive();
    // holdRuntimePose on each direct child joint.
    void holdChildren();
    // releaseRuntimeDrive on this joint and, recursively, its child joints.
    void releaseSubtree();
    Relationship* getRuntimeJoint() const { return m_runtimeJoint.get(); }
    // A new runtime joint of the kind's runtime kind name, pointing back at
    // the stored joint, without a kit constraint yet. An unregistered kind
    // throws UnregisteredTypeException.
    static std::unique_ptr<Relationship> createRuntimeRelationship(RelationshipData& storedJoint);

    // Makes the runtime joint and its kit constraint, binds it to the runtime
    // character when one is given, then incarnates every child joint; the
    // joint is no longer severed.
    void incarnate(Character* runtimeCharacter, FrameBufferIterator* position) override;
    // Only with a runtime joint: level 0, the kit constraint released, the
    // runtime joint deleted, then every child joint.
    void disincarnate(FrameBufferIterator* position) override;
    // Back to the stored set-up: the runtime joint is switched off and
    // re-reads the stored joint, the level is 0; then every child joint.
    void resetSubtree() override;

    // The transition event's blend factor; while it is set the ticks push no
    // transforms into the runtime joint. Setting or clearing it clears the
    // transition state.
    void setTransitionSource(float* source);
    float* getTransitionSource() const { return m_transitionSource; }
    // A rotation owned by a running animation event, applied to the stored
    // transform while it is set.
    void setAnimationRotation(QX::Matrix4* rotation) { m_animationRotation = rotation; }
    QX::Matrix4* getAnimationRotation() const { return m_animationRotation; }

    // FrameBufferTickEventListener: without a transition, hands the joint's
    // transform for the frame to the runtime joint.
    void onFrameBufferTick(FrameBufferIterator* position) override;
    // HasBufferedTM: by level, the stored transform (0, 2, 4), nothing (1,
    // 3) or the runtime joint's, blended toward the stored one during a
    // transition (5, 6).
    void fillTM(QX::Matrix4& matrix) override;
    // The pose the joint's current angles are measured from: its own
    // transform, or, while a recorded frame is shown in it, the one it held
    // before, which its frame buffer keeps.
    const QX::Matrix4& getScenePoseTM();
    // Binds the primary frame too.
    void bindToFrameBuffer(FrameBufferIterator* position) override;
    void leaveBufferedTransform() override;

    // The three frames the joint owns; the kinds make them.
    Constraint* getPrimaryFrame() const { return m_primaryFrame.get(); }
    Constraint* getSecondaryFrame() const { return m_secondaryFrame.get(); }
    Constraint* getDriveFrame() const { return m_driveFrame.get(); }
    void setPrimaryFrame(std::unique_ptr<Constraint> frame);
    void setSecondaryFrame(std::unique_ptr<Constraint> frame);
    void setDriveFrame(std::unique_ptr<Constraint> frame);
    // The node that stands for this joint's transform below its parent
    // joint, holding the primary frame; made when the joint becomes a child
    // joint and has a primary frame.
    TransformRefNode* getInitialFrameNode() const { return m_initialFrameNode.get(); }
    // Hangs the primary frame, wrapped in the joint's "Initial" node, under
    // the node: for a joint that stands below a scene node rather than below
    // a parent joint. Nothing without a primary frame.
    void attachUnder(ObjectNode& node);
    // Names the frames and the "Initial" node after the joint, as reading
    // the joint does; no file keeps a name of theirs.
    void nameFramesAfterJoint();
    // The drive frame's name after the joint's: the name and "DriveFrame".
    virtual std::string getDriveFrameName();

    // ObjectNode: the frames and the "Initial" node take the new name too.
    void setName(const std::string& name) override;

    // ObjectNode
    bool isJoint() override { return true; }
    bool isRelationship() override { return true; }
    // True while the joint has a buffered transform in the current frame
    // buffer, whatever the degree.
    virtual bool isDofFree(int degree);
    // Clears the joint's own state (the parent joint and character stay),
    // then the node chain's.
    void reset() override;
    // Reads the joint from its own element (the kind's tag).
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // Writes the joint's attributes into the element it is given (the kinds
    // first add their own tagged element) and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // The name lookup of the node chain, then the runtime joint's names bound
    // to the runtime joint.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // "metaBody0" and "metaBody1" by their vocabulary ids; other ids go to
    // the node chain.
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // "Constraint" and "PrimaryConstraint" walk into the primary frame,
    // "SecondaryConstraint" (and the other two without a primary frame) into
    // the secondary frame.
    PropertyIterator getChildIterator(int token) override;
    // <character full name>.Joints.<name>; the root joint leaves out
    // "Joints"; without a character, the node chain's name.
    std::string getFullName() override;

    // Joint tree.
    // Makes the child a child joint and a node child of this joint, then
    // builds the child's initial-frame node; a child whose name an existing
    // child has is reported on the console and added all the same. A null
    // child, a stored joint that is not a RelationshipData, this joint or
    // one of its ancestors (joint or node) does nothing; a child of another joint
    // leaves that joint first.
    void addChildJoint(StoredJoint* child) override;
    // Takes the child out of the joint tree and out of this joint's node
    // children; the child itself lives on.
    void removeChildJoint(StoredJoint* child) override;
    // Every joint below this one, each child's subtree before the child.
    void collectSubtree(std::vector<RelationshipData*>& joints);
    void collectSubtree(std::vector<StoredJoint*>& joints) override;
    // The same joints, each child before its subtree.
    void collectSubtreePreOrder(std::vector<RelationshipData*>& joints);
    const std::vector<RelationshipData*>& getChildJoints() const { return m_childJoints; }
    int getNumChildJoints() const override { return static_cast<int>(m_childJoints.size()); }
    RelationshipData* getChildJoint(int index) const override { return m_childJoints.at(static_cast<std::size_t>(index)); }
    RelationshipData* getParentJoint() const override { return m_parentJoint; }
    void setParentJoint(RelationshipData* parent) { m_parentJoint = parent; }
    CharacterData* getCharacter() const override { return m_character; }
    void setCharacter(CharacterData* character) override { m_character = character; }
    StoredJoint* copySubtreeInto(CharacterData& target, StoredJoint* targetParent) override;
    StoredJoint* copySubtreeInto(CharacterData& target, StoredJoint* targetParent,
                                 const BodyNameMap& bodyNames) override;

    // A joint of the kind named by the element's tag, with its character and
    // parent joint set (isRendered taken from the parent joint) and loaded
    // from the element. An unknown tag throws UnregisteredTypeException.
    static std::unique_ptr<RelationshipData> createChildFromElement(AdvXMLParser::Element& element,
                                                                    CharacterData* character,
                                                                    RelationshipData* parentJoint);
    std::unique_ptr<StoredJoint> createChildFromElement(AdvXMLParser::Element& element) override;

    // Body names. The setters fill in empty names (metaBody0 from the parent
    // joint's metaBody1 or the world, metaBody1 with the world) and resolve
    // the body parts.
    const std::string& getMetaBodyName0() const override { return m_metaBodyName0; }
    const std::string& getMetaBodyName1() const override { return m_metaBodyName1; }
    void setMetaBodyName0(const std::string& name);
    void setMetaBodyName1(const std::string& name);
    // A renamed body part this joint joins (of its character or the
    // environment) is named by its new name; a renamed joint of its
    // character that is its IK root likewise (its own frames follow its
    // name in setName).
    void followRename(const NodeRename& rename) override;
    // Fills in empty names, then finds the body parts: the parent body in
    // the character (else in the environment; null when neither has it),
    // the child body in the character (NotFoundException when it has none).
    // The child body becomes a node child of this joint and takes it as its
    // joint. Without a character only the names are filled in.
    void resolveMetaBodies();
    MetaBodyData* getMetaBody0() const override { return m_metaBody0; }
    MetaBodyData* getMetaBody1() const override { return m_metaBody1; }
    // Set the body and its name, without a lookup.
    void setMetaBody0(MetaBodyData* body) override;
    void setMetaBody1(MetaBodyData* body) override;
    // Points the child side at the body part without taking it as a node
    // child or becoming its joint: for a joint that stands outside the
    // scene and must leave the body where it is.
    void setDetachedMetaBody1(MetaBodyData* body);

    // Degrees of freedom.
    const std::vector<DofRecord>& getDofRecords() const override { return m_dofRecords; }
    void setDofRecords(const std::vector<DofRecord>& records) override { m_dofRecords = records; }
    void addDofRecord(int degree);
    void clearDofRecords() { m_dofRecords.clear(); }

    int getPhysicsLevel() const override { return m_physicsLevel; }
    // Display and editing.
    // The bone toward a child at distance d is drawn with radius
    // d * ratio, at most the cap; frozen characters draw thinner bones.
    static constexpr float kBoneRadiusRatio = 0.1f;
    static constexpr float kBoneRadiusCap = 0.05f;
    static constexpr float kFrozenBoneRadiusRatio = 0.095f;
    static constexpr float kFrozenBoneRadiusCap = 0.0475f;
    static float getBoneRadius(float distance, bool frozen);
    // The material tags of the kind shapes.
    static const char* const kJointMaterialTag;
    static const char* const kFrozenJointMaterialTag;
    // Draw orders: a joint without a parent joint, and the root.
    static constexpr int kTopJointDrawOrder = 3;
    static constexpr int kRootDrawOrder = 4;
    // Draw modes a joint shows in place of the ones it is given.
    static constexpr int kSelectedDrawMode = 1;
    static constexpr int kJointSelectedDrawMode = 3;
    static constexpr int kHighlightedDrawMode = 2;
    static constexpr int kJointHighlightedDrawMode = 4;
    // Old and new bone directions closer than this (the length of their
    // cross product) count as the same: a stretch then does not turn.
    static constexpr float kStretchTurnTolerance = 0.000001f;
    // The character is shown as a reference or simulation copy.
    bool isOfFrozenCharacter() const;
    // How a drag of the joint by the world offset changes its parent's bone.
    StretchRecord computeStretch(const QX::Vector3& offset);
    // Drags the joint by the world offset, stretching and turning the
    // parent joint's bone so that the joint keeps its world orientation and
    // its subtree moves with it. A joint on its parent's origin has no bone
    // to stretch and makes an offset move.
    void stretchTo(const QX::Vector3& offset);
    // Not the root, below a parent joint that is not the root and that has
    // no other child joint.
    bool canBeStretched() const;
    // Moves the joint (and its subtree) by the world offset for the current
    // frame-buffer position, keeping its own transform in step when it
    // keeps buffered transforms.
    void moveByOffset(const QX::Vector3& offset);
    // Scales the stretchable descendants and every child joint's offset
    // from this joint by the factor; the recursive form does the same in
    // each child joint.
    void resizeJoint(float factor, bool recursive);
    // Makes the pose of the current frame-buffer position the joint's own
    // transform; the primary frame keeps its place under the parent joint.
    void rebaseOnCurrentPose() override;
    // The bones toward the rendered child joints, in child order; valid
    // while the joint's render object exists.
    const std::vector<Renderable*>& getBoneRenderObjects() const { return m_boneRenderObjects; }
    // A draw mode passed on also to the node children that are not joints.
    void forceDrawMode(int mode);

    void scaleSubtree(const QX::Vector4& ratios) override;
    void updateAfterEdit() override;
    void updateVirtualMuscle() override;

    // ObjectNode and RenderObjectOwner
    // 3 without a parent joint, else the parent joint's.
    int getCategory() override;
    int getRenderableType() override { return kRenderableType; }
    // The joint tool's move: a stretch of the parent's bone when the joint
    // can be stretched, an offset move otherwise; joints below with a
    // mirror partner return to their places.
    void translate(const QX::Vector3& delta) override;
    // The tree resize: the recursive resize by the record's first value;
    // the root's distance from the world origin scales too.
    void resize(const QX::Vector4& record) override;
    // The kind shape and one bone per rendered child joint, in a compound.
    Renderable* createRenderObject(RendererHandle* handle) override;
    // Sets the bones again from the child joints' local translations.
    void refresh() override;
    void setDrawMode(int mode) override;
    // Clears the references to the joint, removes its node children, leaves
    // the joint tree and the character, which deletes it.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;
    // Hangs the joint below the body part's joint and hands it to that
    // body part's character; null (nothing done) when the body part hangs
    // from no joint or the joint is in this joint's subtree.
    ObjectNode* moveInto(MetaBodyData* body) override;

    bool getIsRendered() const { return m_isRendered; }
    void setIsRendered(bool rendered) { m_isRendered = rendered; }
    bool getIsVirtualMuscle() const override { return m_isVirtualMuscle; }
    void setIsVirtualMuscle(bool on) { m_isVirtualMuscle = on; }
    bool isSevered() const { return m_severed; }
    void setSevered(bool severed) { m_severed = severed; }
    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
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
    // The kind's shared shape, set up for this joint: drawn with
    // isRendered, tagged "joint" (and "frozenJoint" for a frozen character).
    const Geometry& styleDisplayGeometry(Geometry& shape);
    // The node clone of the kinds: the target (a new joint of the same kind)
    // takes the name, isRendered, visibility and current transform.
    void copyCloneStateInto(RelationshipData& target);
    // The "isRendered" rule of the null, hinge, magnet and skeletal kinds:
    // nothing without a parent joint, always below the root, otherwise only
    // when the value differs from the parent joint's.
    void writeIsRenderedRule(AdvXMLParser::Element& element);

private:
    // A name of the joint itself, the runtime joint's left out.
    ExprParser::ValuePtr getOwnSymbol(const std::string& name);
    // Scratch of a running transition: the unwrapping histories of the
    // root's blend.
    struct TransitionState {
        QX::RotationVectorHistory runtime;
        QX::RotationVectorHistory stored;
    };

    void detachFromTree();
    void buildInitialFrameNode();
    // Makes the child body a node child of this joint and this joint its
    // joint, taking it from a former joint.
    void adoptChildBody();
    // The stored transform, with the animation rotation when one is set.
    void fillStoredTM(QX::Matrix4& matrix);
    void blendTowardStored(QX::Matrix4& matrix, float factor);
    void setLevel(int level) { m_physicsLevel = level; }
    void joinTicks(FrameBufferIterator* position);
    // The joints below that keep their places during a move: a joint with a
    // mirror partner, without walking below it.
    void collectMirroredBelow(std::vector<RelationshipData*>& joints);
    void moveBackToCachedPlace(const QX::Matrix4& cached);
    std::vector<RelationshipData*> getRenderedChildJoints() const;
    void setBone(Renderable& bone, RelationshipData& child);
    void releaseBoneRenderObjects();
    void changeCharacter(CharacterData* target);

    // What recording and the frame-buffer tick read of every joint at every
    // frame, side by side, so a joint costs them few cache lines; the tick's
    // two first, beside the listener's table pointer.
    std::unique_ptr<Relationship> m_runtimeJoint;
    float* m_transitionSource = nullptr;
    int m_physicsLevel = 0;
    QX::Matrix4* m_animationRotation = nullptr;
    std::vector<DofRecord> m_dofRecords;
    bool m_isRendered = true;
    bool m_isVirtualMuscle = false;
    bool m_severed = false;
    std::unique_ptr<Constraint> m_primaryFrame;
    std::unique_ptr<Constraint> m_secondaryFrame;
    std::unique_ptr<Constraint> m_driveFrame;
    std::unique_ptr<TransformRefNode> m_initialFrameNode;
    CharacterData* m_character = nullptr;
    RelationshipData* m_parentJoint = nullptr;
    std::string m_metaBodyName0;
    std::string m_metaBodyName1;
    std::vector<RelationshipData*> m_childJoints;
    int m_jointIKType = 0;
    std::string m_jointIKRootName;
    QX::Vector3 m_preRotation{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_postRotation{0.0f, 0.0f, 0.0f};
    MetaBodyData* m_metaBody0 = nullptr;
    MetaBodyData* m_metaBody1 = nullptr;
    bool m_pinned = false;
    int m_stackIndex = 0;
    Geometry m_boneGeometry{Geometry::Bone};
    TransitionState m_transitionState;
    std::vector<Renderable*> m_boneRenderObjects;
    // The world transforms of the joints that keep their places during a
    // move; empty outside a move.
    std::map<RelationshipData*, QX::Matrix4> m_childTransformCache;
};

} // namespace QXData
