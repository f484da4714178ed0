#pragma once

#include "base/core/framebuffer/FrameBufferTickEventListener.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/GeometryParent.h"
#include "scene/nodes/bodies/RuntimeCollisionModel.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QXData {

class InertialBodyData;
class MetaBodyData;

// What collision models and fluid objects share: a node below a body part
// with an optional shape of its own, a display flag, a contact-material
// name, the body part it belongs to and, while simulated, the run-time
// collision model it owns. Without a shape of its own the model stands for
// its body part's inertial shape.
class CollisionModelDataBase : public TransformNode, public FrameBufferTickEventListener, public GeometryParent {
public:
    // The element identifier of the base, which names no element.
    static constexpr int kUnnamedElementToken = 900;
    static constexpr std::uint32_t kBaseSelectionCategory = 0;
    // What a shape read from a stored model draws with unless it names a
    // material of its own.
    static constexpr const char* kLoadedRenderMaterial = "collision";

    CollisionModelDataBase();
    // The node part, a copy of the own shape, the display flag and the
    // material name; no owner and no run-time model.
    CollisionModelDataBase(const CollisionModelDataBase& source);
    CollisionModelDataBase& operator=(const CollisionModelDataBase&) = delete;
    ~CollisionModelDataBase() override;

    // Kinds
    virtual bool collides() { return false; }
    virtual bool isFluid() { return false; }
    virtual bool isFluidEnabled() { return false; }
    virtual const std::string& getDefaultName();
    bool isBodyElement() override { return true; }
    bool isStretchable() override { return true; }

    // PropertySource
    int getTypeToken(int token) override;
    std::uint32_t getSelectionCategory() override { return kBaseSelectionCategory; }
    // "Geometry" walks into the own shape; "TransformMatrix" is offered
    // only with an own shape; without one both list nothing.
    PropertyIterator getChildIterator(int token) override;

    // The own shape is deleted and the model drawn again, then the node
    // part is reset; the material, owner and run-time model stay.
    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;

    // The own shape, or the shared Null shape without one.
    const Geometry& getGeometry() override;
    Geometry* getOwnGeometry() const { return m_geometry.get(); }
    // The own shape becomes a copy of the given one.
    void setGeometry(const Geometry& geometry);
    bool isRendered() const { return m_isRendered; }
    void setRendered(bool rendered) { m_isRendered = rendered; }

    MetaBodyData* getOwnerBody() const { return m_ownerBody; }
    void setOwnerBody(MetaBodyData* owner) { m_ownerBody = owner; }
    RuntimeCollisionModel* getRuntimeModel() const { return m_runtimeModel.get(); }
    bool isRuntimeModelEnabled() const { return m_runtimeModelEnabled; }

    // Materials, chosen among listedMaterialNames(). An empty name stands
    // for "default".
    const std::string& getMaterialName() const { return m_materialName; }
    // Throws NotFoundException for a name that is not listed (the
    // comparison is case-sensitive) and changes nothing then. A run-time
    // model takes the new material at once.
    void setMaterialNameFromFSM(const std::string& name);
    // The first listed position of the name; 0 when it is not listed.
    int getMaterialNameIndex() const;
    // The listed name at the index; an index outside the list changes
    // nothing. The run-time model is not told.
    void setMaterialNameIndex(int index);
    int getNumListedMaterialNames() const;
    // Empty for an index outside the list.
    std::string getListedMaterialName(int index) const;

    // Sizes: those of the own shape, (p0, p1, p2); without one they do
    // nothing and leave outputs untouched. A render object follows them.
    int getNumSizeParameters() override;
    void getSize(QX::Vector4& out) override;
    void setSize(const QX::Vector4& size) override;
    void scaleBy(const QX::Vector3& scale) override;
    void scaleUniformly(float factor);
    // Only the length: the second value of cylinders and capsules, the
    // third of boxes.
    void scaleLength(float factor) override;

    // Drawn with the own shape when there is one and it is rendered, else
    // with the Null shape, at the node's buffered transform.
    Renderable* createRenderObject(RendererHandle* handle) override;

    // Editing through the body part. Removal is refused (false, nothing
    // changes) without a body part and while the body part's character does
    // not let its body parts be edited.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;

    // Script accessors. Positions and axes are the node's at the current
    // frame-buffer position, except that an enabled run-time model gives its
    // own position. Body values and forces go to the owning body part (zero
    // and nothing without one); a force or impulse acts at the model's
    // origin. Shape queries use the own shape only: 0, the largest float or
    // the zero vector without one.
    const QX::Vector3& getAbsolutePosition();
    float getAbsolutePositionY();
    QX::Vector3 getLocalXAxisInWorldSpace();
    QX::Vector3 getLocalYAxisInWorldSpace();
    QX::Vector3 getLocalZAxisInWorldSpace();
    float getMass();
    const QX::Vector3& getLinearVelocity();
    const QX::Vector3& getAngularVelocity();
    const QX::Vector3& getLinearAcceleration();
    const QX::Vector3& getAngularAcceleration();
    const QX::Vector3& getVelocityAtPoint(const QX::Vector3& point);
    float getVolume();
    float getDistanceToPoint(const QX::Vector3& point);
    // One result shared by all models, overwritten by the next call.
    const QX::Vector3& getNearestGeomPoint(const QX::Vector3& point);
    // The direction is taken into the model's frame by rotation only.
    float getAreaToNormal(const QX::Vector3& direction);
    void addForce(const QX::Vector3& force);
    void addTorque(const QX::Vector3& torque);
    void addImpulse(const QX::Vector3& impulse);
    void addForceAtPostion(const QX::Vector3& force, const QX::Vector3& position);
    void addImpulseAtPostion(const QX::Vector3& impulse, const QX::Vector3& position);
    void resetForcesAndImpulses();

    // Run-time model, driven by the body part; each does nothing without a
    // run-time model, which fluid objects never hold. Enabling puts it into
    // collision detection; clearing the contacts also clears the enabled
    // flag but leaves it in collision detection.
    void enableRuntimeModel();
    void disableRuntimeModel();
    void clearContacts();
    // Attaches the model to the body's runtime body at the own transform
    // (the node's relative transform at the current frame-buffer position
    // when null); without a runtime body it stands free at the own
    // transform relative to the body transform (identity when null). It
    // takes part in collision detection again either way.
    void placeRuntimeModel(InertialBodyData* body, const QX::Matrix4* bodyTransform,
                           const QX::Matrix4* ownTransform);
    // The two never collide, when both have run-time models and the other
    // is a collision model.
    void disableCollisionWith(CollisionModelDataBase& other);

    // The run-time model follows the node's world transform at the position.
    void onFrameBufferTick(FrameBufferIterator* position) override;

    // The script names of both kinds and the property grid's "materialName";
    // part of the scene's registration.
    static void registerBindings();

    // GeometryParent: a new kind or size rebuilds the render object; a
    // resize shows the new first three values at once.
    void geometryChanged() override;
    void geometryResizing(float p0, float p1, float p2, float p3) override;

protected:
    // The rest of a removal the body part will carry out: references to the
    // model become null and the context hears of its children and of it.
    void announceRemoval(NodeDeletionContext& context, std::vector<ObjectNode*>& references);
    // The kind's container of the owning body part deletes the model; the
    // base belongs to no container and stays.
    virtual void leaveOwnerBody() {}
    // Releases and deletes the held run-time model, then holds the new one.
    void replaceRuntimeModel(RuntimeCollisionModelPtr model);
    // Replaces the own shape by a shape read from the element.
    void loadOwnGeometry(const AdvXMLParser::Element& element);
    // Appends the own shape's element, when there is one.
    void saveOwnGeometry(AdvXMLParser::Element& element) const;
    void setMaterialName(const std::string& name) { m_materialName = name; }
    // A stored flag is true only when its text is exactly "true"; an absent
    // attribute reads as false.
    static bool readFlag(const AdvXMLParser::Element& element, const char* name);

private:
    // Gives the render object, if any, the shape's first four values.
    void showShapeSize();
    void adoptGeometry(std::unique_ptr<Geometry> geometry);

    // Declared in the order that lets destruction release the material
    // name, then the run-time model, then the own shape. The run-time model
    // comes near the start, beside the tick listener's table pointer: every
    // frame-buffer tick reads both.
    std::unique_ptr<Geometry> m_geometry;
    RuntimeCollisionModelPtr m_runtimeModel;
    bool m_isRendered = true;
    MetaBodyData* m_ownerBody = nullptr;
    bool m_runtimeModelEnabled = false;
    std::string m_materialName;
    // The last position getAbsolutePosition returned.
    QX::Vector3 m_absolutePosition;
};

} // namespace QXData
