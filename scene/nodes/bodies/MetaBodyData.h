#pragma once

#include "base/core/containers/PointainerMap.h"
#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FrameBufferIterator;

namespace QXData {

class CharacterData;
class StoredJoint;

// One rigid body of a character or of the environment: a transform node
// carrying its mass description (the inertial body), its collision models,
// fluid objects and display-only graphics, all owned by it. The collision
// models, fluid objects and graphics are also its child nodes, which the
// node tree does not own. It hangs below the joint whose second body it is;
// that joint leads to the owning character. Saved as "MetaBody".
class MetaBodyData : public TransformNode, public RuntimeEngineEventListener {
public:
    // Physics level of a body that is not simulated.
    static constexpr int kNoPhysics = NoPhysics;
    static constexpr std::uint32_t kSelectionCategory = 8;
    // Bodies are the views' mass objects: drawn, hidden and shown as that kind.
    static constexpr int kRenderableType = 0;
    // The name the default collision model is added under; adding makes
    // it col01.
    static constexpr const char* kDefaultCollisionModelName = "col";

    // The name a pasted body part starts from, and what its joint's name
    // appends to the body part's.
    static constexpr const char* kDefaultName = "MassObject01";
    static constexpr const char* kJointNameSuffix = "Joint";
    // The joint kinds pasting and moving make.
    static constexpr const char* kPastedJointKind = "Null";
    static constexpr const char* kMovedJointKind = "Hinge";
    // The markers made from the shape: <body>M<index>-<kind name>, the
    // first three on the shape's x, y and z axes, the last at the origin.
    static constexpr int kMarkerCount = 4;
    static constexpr const char* kMarkerNameInfix = "M";
    static constexpr const char* kMarkerKindSeparator = "-";
    // The fourth size value the inertial body passes on a shape change.
    static constexpr float kShapeChangeFourthSize = 1.0f;

    MetaBodyData() = default;
    // The node part and copies of the inertial body, graphics, collision
    // models and fluid objects (collision models and fluid objects renamed
    // on adding); no owner joint, level noPhysics, no parent.
    MetaBodyData(const MetaBodyData& source);
    MetaBodyData& operator=(const MetaBodyData& source);
    ~MetaBodyData() override;

    // Parts. The inertial body, a null one is ignored; the previous one is
    // deleted.
    InertialBodyData* getInertialBody() const { return m_inertialBody.get(); }
    void setInertialBody(std::unique_ptr<InertialBodyData> body);

    // Collision models, keyed by their node names. Adding renames the model
    // with makeUniqueName, makes this body its owner and a child node; null
    // is ignored. Should adding fail, the caller's pointer still holds the
    // model.
    void addCollisionModel(std::unique_ptr<CollisionModelData>&& model);
    // Hands the model back, found by the object (a model renamed since it
    // was added is found too); it is no longer a child nor owned by this
    // body. A model this body does not hold raises NotFoundException and
    // changes nothing; null does nothing.
    std::unique_ptr<CollisionModelData> releaseCollisionModel(CollisionModelData* model);
    // Releases the model and deletes it.
    void removeCollisionModel(CollisionModelData* model);
    // The same for the model under the name; an absent name does nothing.
    void removeCollisionModel(const std::string& name);
    const PointainerMap<std::string, CollisionModelData>& getCollisionModels() const { return m_collisionModels; }

    // Fluid objects: as collision models.
    void addFluidObject(std::unique_ptr<FluidObjectData>&& object);
    std::unique_ptr<FluidObjectData> releaseFluidObject(FluidObjectData* object);
    void removeFluidObject(FluidObjectData* object);
    void removeFluidObject(const std::string& name);
    const PointainerMap<std::string, FluidObjectData>& getFluidObjects() const { return m_fluidObjects; }

    // A part renamed since it was added goes under its new name, numbered
    // as adding numbers it and free in its family (ObjectNode::
    // isNameTakenInFamily), so that the name shown is the one the file
    // opens with; a part this body does not hold is left alone.
    void refileCollisionModel(CollisionModelData& model);
    void refileFluidObject(FluidObjectData& object);

    // Graphics, in the order added; null is ignored.
    void addGraphic(std::unique_ptr<GraphicData> graphic);
    int getNumGraphics() const { return static_cast<int>(m_graphics.size()); }
    GraphicData* getGraphic(int index) const { return m_graphics.at(index).get(); }

    // Rewrites the name so that the map holds no entry under it.
    template <typename T>
    static void makeUniqueName(const PointainerMap<std::string, T>& map, std::string& name)
    {
        map.makeUniqueName(name);
    }

    // The joint whose second body this is; through it, the character.
    StoredJoint* getOwnerJoint() const { return m_ownerJoint; }
    void setOwnerJoint(StoredJoint* joint) { m_ownerJoint = joint; }
    // The owner joint's character; null without an owner joint.
    CharacterData* getCharacter() const;
    int getPhysicsLevel() const { return m_physicsLevel; }
    bool getCreateDefaultCollisionModel() const { return m_createDefaultCollisionModel; }
    void setCreateDefaultCollisionModel(bool create) { m_createDefaultCollisionModel = create; }

    // The second bodies of every joint below the owner joint, depth first
    // (null for a joint without one), then this body; empty without an
    // owner joint.
    void getSubtreeBodies(std::vector<MetaBodyData*>& bodies);
    // The bodies of the limb below this body part, whose centre of mass the
    // sensors measure: the second body of every joint below the owner joint
    // in pre-order (each joint before its children; joints without one add
    // nothing), then this body; empty without an owner joint.
    void collectLimbBodies(std::vector<MetaBodyData*>& bodies);

    // SymbolSource: <character full name>.MetaBodies.<name>; without a
    // character, the dotted path of the node tree.
    std::string getFullName() override;
    // The names of the child nodes, in child order.
    void getChildNames(std::vector<std::string>& names) override;

    // PropertySource: "MetaBody". "InertialBody" walks into the inertial
    // body; "CollisionSurface" into the first collision model (by name)
    // without a shape of its own, else the first such fluid object;
    // "FluidObject" into the first such fluid object.
    int getTypeToken(int token) override;
    int getRenderableType() override { return kRenderableType; }
    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    PropertyIterator getChildIterator(int token) override;

    bool isBodyElement() override { return true; }
    bool isStretchable() override { return true; }
    bool isBodyPart() override { return true; }

    // Drawn with the inertial body's shape, or the empty shape without one.
    const Geometry& getGeometry() override;

    // Deletes the inertial body, the graphics, the collision models and the
    // fluid objects, then resets the node part.
    void reset() override;
    // A copy whose current transform is this body's; no character.
    std::unique_ptr<ObjectNode> clone() override;

    // Editing. The size is the inertial body's shape's; without an inertial
    // body there is none and the size operations do nothing. For cylinders
    // and capsules the values are radius and length (along z).
    int getNumSizeParameters() override;
    // The shape scaled, the markers moved by the same ratios, and the
    // collision models that follow their parent's scale scaled too.
    void scaleBy(const QX::Vector3& scale) override;
    // The shape takes the size and the markers follow; collision models
    // keep theirs. An axis whose old size is 0 moves its marker by the
    // first value's ratio (1 when that is 0 as well), so no marker position
    // becomes infinite.
    void setSize(const QX::Vector4& size) override;
    void getSize(QX::Vector4& out) override;
    void scaleUniformly(float factor);
    // The length (a cuboid's z value) only; other kinds keep their size.
    void scaleLength(float factor) override;
    // Only body parts of the environment (not the one on its root joint)
    // and of auxiliary characters are deleted this way; after true the body
    // part is gone.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;
    // Called on a new body part: it joins the target's character as
    // defaultName (made unique) on a new "Null" joint below the root joint,
    // with its markers.
    bool pasteInto(MetaBodyData* target) override;
    // A copy of this body part joins the parent's character on a new
    // "Hinge" joint below the parent; this body part and its joint are
    // deleted. The copy's name is made unique there first, so a clash
    // never loses the body part. Null without a parent or joint creator.
    ObjectNode* moveInto(MetaBodyData* parent) override;

    // The four markers on the shape's axes, added to the character's
    // markers and hung below this body part.
    void createMarker(CharacterData& character, const Geometry& shape);
    // Deletes the character's markers attached to this body part.
    void removeMarkers();
    // The markers below this body part take their translation scaled by the
    // ratio (the y axis by the x ratio for cylinders and capsules), without
    // rotation.
    void moveMarkers(const Geometry& shape, const QX::Vector3& ratio);

    // Appends the "MetaBody" element to the parent and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // Reads a "MetaBody" element; its parts come in any order. A transform
    // kept inside "InertialBody" is the body's transform. A body with an
    // inertial body and no collision model gets the default one when
    // m_createDefaultCollisionModel says so. A collision model or fluid
    // object keeps the name it was written with when that ends in a number
    // of two digits or more and is free; any other is numbered as adding
    // numbers it ("col" is read as col01).
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // Simulation states. A body part is simulated while its inertial body
    // holds a runtime body; steps that need the runtime body are skipped
    // otherwise, and the level is still kept.
    bool isSimulated() const;
    // Makes the runtime collision models (name order) and then the runtime
    // body at the body's transform at the position, all tagged with the
    // physics world's next incarnation number. A collision model that can
    // make no run-time model throws KernelIncarnateException.
    void incarnate(FrameBufferIterator* position);
    // Deletes the runtime collision models and the runtime body; level 0.
    void disincarnate();
    // Normalises the level (1 to 0, 3 to 2, 4 to 2 without an inertial
    // body), then walks one step at a time through the levels between. The
    // body listens to the runtime engine's ticks exactly while at level 4.
    void setPhysicsLevel(int level, FrameBufferIterator* position);
    bool isInFullPhysics() const { return m_physicsLevel == FullPhysics; }
    // Keeps each collision model from touching the collision models of the
    // parent, sibling or ancestor body parts that its filters exclude.
    void applyCollisionFilters();
    // Level 0, the runtime body back to the stored state at the position
    // and disabled, every collision model's contacts cleared and its
    // run-time model disabled.
    void resetToPose(FrameBufferIterator* position);
    // Both velocities of the runtime body to zero.
    void stop();
    // At level 4: the runtime body takes the animated transform at the
    // current frame-buffer position and its velocity, weighted with the
    // character's momentum scale factor.
    void onRuntimeTick() override;
    // Sets the runtime body's velocities from the transform one frame
    // before the position to its current transform, weighted; nothing while
    // the frame buffer holds a single frame. The position is left where it
    // was.
    void transferAnimationVelocity(FrameBufferIterator* position, float weight);

    // Script accessors. Outside the simulation the vector reads return the
    // value of their last simulated read (zero before any), except the
    // position, which is the node's; writes do nothing then. While a
    // recorded frame other than the simulation's is on screen (a run played
    // back or stepped through), the position and orientations are that
    // frame's, except for a step under the engine lock. Shape queries
    // always use the node's transform at the current frame-buffer position.
    const QX::Vector3& getAbsolutePosition();
    float getAbsolutePositionY();
    void setPosition(const QX::Vector3& position);
    const QX::Vector3& getOrientation();
    void setOrientation(const QX::Vector3& angles);
    const QX::Vector3& getOrientationTS();
    void setOrientationTS(const QX::Vector3& angles);
    const QX::Vector3& getOrientationTSA();
    void setOrientationTSA(const QX::Vector3& angles);
    const QX::Vector3& getOrientationSE();
    void setOrientationSE(const QX::Vector3& angles);
    // An orientation above in the user's angle unit, as the property grid
    // shows it; scripts keep the radians.
    template <const QX::Vector3& (MetaBodyData::*Get)()> QX::Vector3 getInUserUnit();
    // The stored mass (volume * density * 1000), also while simulated;
    // setting it changes only the runtime body's mass.
    float getMass() const;
    void setMass(float mass);
    const QX::Vector3& getLinearVelocity();
    const QX::Vector3& getAngularVelocity();
    const QX::Vector3& getLinearAcceleration();
    const QX::Vector3& getAngularAcceleration();
    const QX::Vector3& getVelocityAtPoint(const QX::Vector3& point);
    const QX::Vector3& getForce();
    const QX::Vector3& getTorque();
    void addForce(const QX::Vector3& force);
    void addTorque(const QX::Vector3& torque);
    void addImpulse(const QX::Vector3& impulse);
    void addForceAtPostion(const QX::Vector3& force, const QX::Vector3& position);
    void addImpulseAtPostion(const QX::Vector3& impulse, const QX::Vector3& position);
    void resetForcesAndImpulses();
    // A change of the linear velocity, not divided by the mass.
    void applyImpulseViaVelocity(const QX::Vector3& velocityChange);
    float getLinearVelocityDamping() const;
    void setLinearVelocityDamping(float damping);
    float getAngularVelocityDamping() const;
    void setAngularVelocityDamping(float damping);
    float getVolume() const;
    // The largest float without an inertial body.
    float getDistanceToPoint(const QX::Vector3& point);
    // One result shared by all body parts, overwritten by the next call.
    const QX::Vector3& getNearestGeomPoint(const QX::Vector3& point);
    // The direction is taken into the body's frame by rotation only.
    float getAreaToNormal(const QX::Vector3& direction);
    // The "Normalized" value of the collision sensor between this body part
    // and the one the name resolves to; the null value when it names no
    // body part or no sensor results.
    ExprParser::ValuePtr getCollisionWithSensor(const std::string& name);
    // The runtime body's position (zero when not simulated), and its
    // rotation as shoulder Euler angles (those of the identity when not
    // simulated), into the output.
    QX::Vector3& getPhysicsPosition(QX::Vector3& out) const;
    QX::Vector3& getPhysicsOrientationSE(QX::Vector3& out) const;

    // The script names; part of the scene's registration.
    static void registerBindings();

private:
    // The raising or lowering step from the current level toward the
    // target; false when there is none.
    bool raiseOneStep(int target, FrameBufferIterator* position);
    bool lowerOneStep(int target, FrameBufferIterator* position);
    // Collision between every pair of this body's collision models is
    // disabled, each pair once.
    void disableSelfCollisions();
    void listenToRuntimeTicks(bool listen);
    // Every collision model stops, or starts, following the position's
    // frame-buffer ticks.
    void followFrameBufferTicks(FrameBufferIterator* position, bool follow);
    RuntimeBody* runtimeBody() const;
    // The body's world transform in the frame on screen, when that is a
    // recorded frame other than the one the simulation stands on and no
    // step holds the engine lock on this thread; false otherwise.
    bool shownFrameTransform(QX::Matrix4& out);
    // The rotation the orientations read: the shown frame's (as above),
    // else the runtime body's; none when neither applies.
    std::optional<QX::Matrix3> placementRotation();
    // The body's world transform at the position.
    const QX::Matrix4& transformAt(FrameBufferIterator* position);

    // Deletes every part; the node part stays.
    void deleteParts();
    // Copies of the source's parts, added as the adding operations do.
    void copyPartsFrom(const MetaBodyData& source);
    void readInertialBody(const AdvXMLParser::Element& element);

    std::unique_ptr<InertialBodyData> m_inertialBody;
    PointainerMap<std::string, CollisionModelData> m_collisionModels;
    PointainerMap<std::string, FluidObjectData> m_fluidObjects;
    std::vector<std::unique_ptr<GraphicData>> m_graphics;
    int m_physicsLevel = kNoPhysics;
    StoredJoint* m_ownerJoint = nullptr;
    bool m_createDefaultCollisionModel = true;
    // Result slots of the vector accessors.
    QX::Vector3 m_position;
    QX::Vector3 m_orientation;
    QX::Vector3 m_orientationTS;
    QX::Vector3 m_orientationTSA;
    QX::Vector3 m_orientationSE;
    QX::Vector3 m_linearVelocity;
    QX::Vector3 m_angularVelocity;
    QX::Vector3 m_linearAcceleration;
    QX::Vector3 m_angularAcceleration;
    QX::Vector3 m_velocityAtPoint;
    QX::Vector3 m_force;
    QX::Vector3 m_torque;
};

} // namespace QXData
